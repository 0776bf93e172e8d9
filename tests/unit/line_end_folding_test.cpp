#include <gtest/gtest.h>

#include <random>

#include "report/body_report.h"
#include "report/line_end_folding.h"
#include "support/header_builder.h"
#include "support/memory_stream.h"

namespace {

using Blocks = std::vector<std::size_t>; // the sizes the body is read in, in turn

// The line ends of a whole body, byte by byte: a carriage return takes the byte after it along,
// and a pair becomes one line feed.
std::string modelFolding(const Bytes& body) {
  std::string shown;
  for (std::size_t at = 0; at < body.size(); ++at) {
    if (body[at] == '\r' && at + 1 < body.size()) {
      unsigned char next = body[++at];
      if (next != '\n') {
        shown += '\r';
      }
      shown += static_cast<char>(next);
    } else {
      shown += static_cast<char>(body[at]);
    }
  }
  return shown;
}

std::string byDisplay(const Bytes& body, const Blocks& blocks) {
  MemoryOutput out;
  BodyDisplay display(out.stream());
  std::size_t start = 0;
  for (std::size_t size : blocks) {
    display.show(std::span<const unsigned char>(body.data() + start, size));
    start += size;
  }
  display.finish();
  return out.text();
}

std::string byFolding(const Bytes& body, const Blocks& blocks, bool scalar) {
  LineEndFolding folding;
  std::string shown;
  std::size_t start = 0;
  for (std::size_t size : blocks) {
    // Exactly the room the folding asks for, so that a store past it trips the sanitizer.
    std::vector<unsigned char> room(size + 1);
    std::span<const unsigned char> block(body.data() + start, size);
    std::size_t count =
        scalar ? folding.foldScalar(block, room.data()) : folding.fold(block, room.data());
    shown.append(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(count));
    start += size;
  }
  unsigned char last = 0;
  shown.append(reinterpret_cast<char*>(&last), folding.finish(&last));
  return shown;
}

Blocks randomBlocks(std::size_t total, std::mt19937& random) {
  Blocks blocks;
  while (total > 0) {
    std::size_t size =
        std::min<std::size_t>(total, random() % 3 == 0 ? random() % 40 : random() % 5000);
    blocks.push_back(size);
    total -= size;
  }
  return blocks;
}

// Bodies thick with carriage returns and line feeds, in adjacent runs too, read in blocks of
// random sizes (empty ones included) that split pairs anywhere: the fast and the portable
// folding, and the display built on them, show what the byte-by-byte model shows.
TEST(LineEndFolding, ShowsWhatTheModelShows) {
  std::mt19937 random(1614);
  const unsigned char alphabet[] = {'\r', '\n', 'a', 'b', 0x8D, 0x00, ' '};
  for (int round = 0; round < 400; ++round) {
    Bytes body(random() % 6000);
    bool dense = round % 2 == 0;
    for (unsigned char& byte : body) {
      byte = dense ? alphabet[random() % sizeof alphabet]
                   : (random() % 30 == 0 ? '\r' : static_cast<unsigned char>(random()));
    }
    Blocks blocks = round % 5 == 0 ? Blocks{body.size()} : randomBlocks(body.size(), random);
    std::string expected = modelFolding(body);
    ASSERT_EQ(byDisplay(body, blocks), expected) << "round " << round;
    ASSERT_EQ(byFolding(body, blocks, false), expected) << "round " << round;
    ASSERT_EQ(byFolding(body, blocks, true), expected) << "round " << round;
  }
}

TEST(LineEndFolding, CarriageReturnsAtChunkEdges) {
  // A carriage return as the 16th byte of a chunk, its line feed the first of the next; a run
  // of carriage returns across a chunk; a carriage return ending a block and the body.
  std::string line(15, 'x');
  const std::string bodies[] = {line + "\r\n" + line, line + "\r\r\r\r\n" + line + "\r",
                                std::string(40, '\r'), line + line + "\r"};
  for (const std::string& text : bodies) {
    Bytes body = bytesOf(text);
    for (std::size_t first : {std::size_t{0}, std::size_t{16}, std::size_t{17}, body.size()}) {
      Blocks blocks = {std::min(first, body.size()), body.size() - std::min(first, body.size())};
      EXPECT_EQ(byFolding(body, blocks, false), modelFolding(body))
          << testing::PrintToString(text) << " split at " << first;
    }
  }
}

} // namespace
