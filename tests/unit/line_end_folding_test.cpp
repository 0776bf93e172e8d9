#include <dlfcn.h>
#include <gtest/gtest.h>

#include <random>

#include "report/body_report.h"
#include "report/line_end_folding.h"
#include "support/folding_paths.h"
#include "support/header_builder.h"
#include "support/memory_stream.h"
#include "support/vector_targets.h"
#ifndef VEK_SCALAR
#include "vector/vector_target.h"
#endif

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

std::uint16_t modelSum(const Bytes& body) {
  std::uint16_t sum = 0;
  for (unsigned char byte : body) {
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

Bytes stripped(Bytes body) {
  for (unsigned char& byte : body) {
    byte &= 0x7F;
  }
  return body;
}

struct Shown {
  std::string text;
  std::uint16_t bodySum = 0;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& shown, std::ostream* out) {
  *out << testing::PrintToString(shown.text) << " summing to " << shown.bodySum;
}

Shown modelShown(const Bytes& body, bool strip) {
  return {modelFolding(strip ? stripped(body) : body), modelSum(body)};
}

std::string byDisplay(Bytes body, const Blocks& blocks) {
  MemoryOutput out;
  BodyDisplay display(out.stream());
  std::uint16_t bodySum = 0;
  std::size_t start = 0;
  for (std::size_t size : blocks) {
    display.sumAndShow(std::span<unsigned char>(body.data() + start, size), bodySum, false);
    start += size;
  }
  display.finish();
  return out.text();
}

Shown byFolding(Bytes body, const Blocks& blocks, const FoldingPath& path, bool strip) {
  LineEndFolding folding;
  Shown shown;
  std::size_t start = 0;
  for (std::size_t size : blocks) {
    // Exactly the room the folding asks for, so that a store past it trips the sanitizer.
    std::vector<unsigned char> room(size + 1);
    std::span<unsigned char> block(body.data() + start, size);
    std::size_t count = path.foldAndSum(folding, block, room.data(), shown.bodySum, strip);
    shown.text.append(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(count));
    start += size;
  }
  unsigned char last = 0;
  shown.text.append(reinterpret_cast<char*>(&last), folding.finish(&last));
  return shown;
}

std::string describe(const FoldingPath& path, bool strip) {
  return path.name + (strip ? " with -7" : "");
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

// A body of text lines ending in pairs, some of the pairs with bit 7 set, with now and then a
// carriage return alone, two together or one before a pair: the chunks the wide paths fold
// without the portable path, and their edges.
Bytes randomLines(std::size_t size, std::mt19937& random) {
  const std::string ends[] = {"\r\n", "\x8D\x8A", "\r", "\r\r", "\r\r\n"};
  Bytes body;
  while (body.size() < size) {
    body.insert(body.end(), random() % 70, 'a');
    const std::string& end = ends[random() % 8 < 6 ? 0 : random() % std::size(ends)];
    body.insert(body.end(), end.begin(), end.end());
  }
  body.resize(size);
  return body;
}

// Bodies thick with carriage returns and line feeds, in adjacent runs too, and bytes with bit 7
// set that are carriage returns and line feeds once stripped, or lines of text, read in blocks
// of random sizes (empty ones included) that split pairs anywhere: every path, and the display
// built on them, shows what the byte-by-byte model shows and sums the bytes as they stand.
TEST(LineEndFolding, ShowsAndSumsWhatTheModelDoes) {
  std::printf("line-end paths:");
  for (const FoldingPath& path : foldingPaths()) {
    std::printf(" %s;", path.name.c_str());
  }
  std::printf("\n");
  std::mt19937 random(1614);
  const unsigned char alphabet[] = {'\r', '\n', 'a', 'b', 0x8D, 0x8A, 0x00, 0xFF, ' '};
  for (int round = 0; round < 600; ++round) {
    Bytes body(random() % 6000);
    bool dense = round % 3 == 0;
    for (unsigned char& byte : body) {
      byte = dense ? alphabet[random() % sizeof alphabet]
                   : (random() % 30 == 0 ? '\r' : static_cast<unsigned char>(random()));
    }
    if (round % 3 == 2) {
      body = randomLines(body.size(), random);
    }
    Blocks blocks = round % 5 == 0 ? Blocks{body.size()} : randomBlocks(body.size(), random);
    ASSERT_EQ(byDisplay(body, blocks), modelFolding(body)) << "round " << round;
    for (bool strip : {false, true}) {
      Shown expected = modelShown(body, strip);
      for (const FoldingPath& path : foldingPaths()) {
        ASSERT_EQ(byFolding(body, blocks, path, strip), expected)
            << describe(path, strip) << ", round " << round;
      }
    }
  }
}

TEST(LineEndFolding, CarriageReturnsAtChunkEdges) {
  // For chunks of 16, 32 and 64 bytes: a carriage return as a chunk's last byte, its line feed
  // (or another carriage return, or a plain byte) the first of the next; a run of carriage returns
  // across a chunk; a carriage return ending a block and the body; chunks of many short lines,
  // with more pairs than a chunk's fixed steps take; blocks split around the widths where the
  // kernels change step.
  for (std::size_t width : {std::size_t{16}, std::size_t{32}, std::size_t{64}}) {
    std::string line(width - 1, 'x');
    const std::string bodies[] = {line + "\r\n" + line,
                                  line + "\r\r\r\r\n" + line + "\r",
                                  line + "\r\r\n" + line + "\r\n" + line,
                                  line + "\rx" + line + "\r\r" + line,
                                  std::string(2 * width + 8, '\r'),
                                  line + line + "\r",
                                  line + "\r\n" + line + "\r\n" + line + "\r\n",
                                  std::string(width - 2, 'x') + "\r\r\r\n" + line + "\r\n\r\n",
                                  repeated("x\r\n", width) + repeated("\r\n", width)};
    for (const std::string& text : bodies) {
      Bytes body = bytesOf(text);
      for (std::size_t first : {std::size_t{0}, width, width + 1, 2 * width, 2 * width + 1,
                                2 * width + 2, body.size()}) {
        std::size_t split = std::min(first, body.size());
        Blocks blocks = {split, body.size() - split};
        for (const FoldingPath& path : foldingPaths()) {
          EXPECT_EQ(byFolding(body, blocks, path, false), modelShown(body, false))
              << testing::PrintToString(text) << " split at " << first << ", "
              << describe(path, false);
        }
      }
    }
  }
}

#ifndef VEK_SCALAR
// The display's kernels take the instruction set the library chose, from the library itself: a
// probe and a choice of vek's own would leave the library's sums on another set than the one a
// test chooses.
TEST(LineEndFolding, TakesTheLibrarysChoiceOfInstructionSet) {
  Dl_info found{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&pfh_private::chosenVectorTarget), &found), 0);
  EXPECT_NE(std::string(found.dli_fname).find("libpfh.so"), std::string::npos) << found.dli_fname;
  for (const VectorTarget& target : vectorTargets()) {
    useVectorTarget(target.bits);
    EXPECT_EQ(pfh_private::chosenVectorTarget(), target.bits) << target.name;
  }
  useVectorTarget(0);
  EXPECT_EQ(pfh_private::chosenVectorTarget(), vectorTargets().front().bits);
}
#endif

} // namespace
