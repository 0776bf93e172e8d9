#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>

#include "support/header_builder.h"
#include "support/listing_in_memory.h"

namespace {

// The blocks a large directory file is walked in at once, and the batches they are read in.
constexpr std::size_t BLOCK = std::size_t{256} * 1024;
constexpr std::size_t BATCH = 16 * BLOCK;
constexpr std::size_t FILE_SIZE = 3 * BATCH + BATCH / 3;

std::string describedListing(const InMemoryRun& run) {
  return "status " + std::to_string(run.status) + ", err " + testing::PrintToString(run.err) +
         ", out of " + std::to_string(run.out.size()) + " bytes";
}

// A value of false signatures one after another: wherever it is cut, a header's end and a
// signature seem to meet a few bytes on.
Bytes falseSignatures() {
  Bytes value;
  while (value.size() + 5 <= 255) {
    value.insert(value.end(), {0, 0, 0, 0xAA, 0x55});
  }
  return value;
}

// A directory file of ordinary headers of varied lengths, with special(edge) put in where the
// file comes within a few hundred bytes of each block edge, starting at the edge's offset
// before it; then end.
Bytes directoryWith(const std::function<Bytes(std::size_t edge, std::size_t toEdge)>& special,
                    const Bytes& end = {}) {
  std::mt19937 random(31);
  Bytes file;
  std::size_t nextEdge = BLOCK;
  std::uint32_t number = 1;
  while (file.size() < FILE_SIZE) {
    if (nextEdge - file.size() < 400) {
      Bytes odd = special(nextEdge, nextEdge - file.size());
      file.insert(file.end(), odd.begin(), odd.end());
      while (nextEdge <= file.size()) {
        nextEdge += BLOCK;
      }
      continue;
    }
    Bytes one = uploadedHeader(number++, 0x30000000 + random() % 100000000,
                               std::string(random() % 60, static_cast<char>('a' + random() % 26)));
    file.insert(file.end(), one.begin(), one.end());
  }
  file.insert(file.end(), end.begin(), end.end());
  return file;
}

// A header of exactly length bytes where it can be (16 or more), else a short one.
Bytes headerOf(std::size_t length) {
  if (length < 16) {
    return header({});
  }
  std::size_t first = std::min<std::size_t>(255, length - 16);
  return header({item(2, Bytes(first, 'f')), item(3, Bytes(length - 16 - first, 'g'))});
}

struct PartsCase {
  std::string what;
  Bytes file;
};

std::vector<PartsCase> partsCases() {
  Bytes cut = uploadedHeader(7, 0x30000000, "cut");
  cut.erase(cut.end() - 4, cut.end());
  return {
      {"false signatures across every block edge", directoryWith([](std::size_t edge, std::size_t) {
         return header({intItem(1, static_cast<std::uint32_t>(edge), 4),
                        item(34, falseSignatures()), item(35, falseSignatures())});
       })},
      {"false signatures in a damaged header at every edge, a lone signature byte at the end",
       directoryWith(
           [](std::size_t edge, std::size_t toEdge) {
             return header({item(2, Bytes(toEdge % 200, 'x')), item(34, falseSignatures()),
                            intItem(1, static_cast<std::uint32_t>(edge), 4)},
                           Checksum::Wrong);
           },
           {0xAA})},
      {"a damaged header starting at every edge",
       directoryWith([](std::size_t, std::size_t toEdge) {
         return concat({headerOf(toEdge), header({textItem(34, "damaged")}, Checksum::Wrong)});
       })},
      {"headers longer than a block and than two batches",
       directoryWith([](std::size_t edge, std::size_t) {
         std::size_t items = edge == 2 * BLOCK ? 1100 : edge == 20 * BLOCK ? 33000 : 1;
         std::vector<Bytes> values(items, item(34, falseSignatures()));
         return header(values);
       })},
      {"stray bytes at a block edge in the second batch",
       directoryWith([](std::size_t edge, std::size_t toEdge) {
         Bytes filler = headerOf(toEdge);
         return edge == 20 * BLOCK ? concat({filler, bytesOf("stray")}) : filler;
       })},
      {"a header cut short at the end",
       directoryWith([](std::size_t, std::size_t) { return header({textItem(34, "x")}); }, cut)},
  };
}

// Every file listed in parts on four threads, read whole, in reads of random sizes, and with a read
// failing after random lengths and at the block edges, gives the one-thread listing byte for
// byte.
TEST(ListingInParts, GivesTheOneThreadListingByteForByte) {
  std::mt19937 random(5);
  for (const PartsCase& parts : partsCases()) {
    std::vector<std::optional<std::size_t>> failures = {std::nullopt, BLOCK, 4 * BATCH / 3,
                                                        BATCH + 7 * BLOCK - 1};
    for (int more = 0; more < 3; ++more) {
      failures.emplace_back(random() % parts.file.size());
    }
    for (std::optional<std::size_t> failAfter : failures) {
      InMemoryRun one = listDirectoryInMemory(parts.file, failAfter);
      for (std::size_t readSize : {SIZE_MAX, std::size_t{1 + random() % 100000}}) {
        InMemoryRun inParts = listDirectoryInPartsInMemory(parts.file, failAfter, readSize, 4);
        std::string where = parts.what + ", failing after " +
                            (failAfter ? std::to_string(*failAfter) : "none") + ", reads of " +
                            std::to_string(readSize);
        EXPECT_EQ(describedListing(inParts), describedListing(one)) << where;
        EXPECT_TRUE(inParts.out == one.out) << where;
      }
    }
  }
}

// The file cut at and around block and batch edges, and its reads failing at every block edge.
TEST(ListingInParts, CutsAndReadErrorsAtBlockEdgesListAsOneThreadDoes) {
  Bytes file = partsCases()[2].file; // a damaged header starting at every edge
  for (std::size_t cutAt :
       {BATCH - 1, BATCH, BATCH + 3, 2 * BATCH + 2 * BLOCK + 1, 2 * BATCH + 5 * BLOCK - 4}) {
    Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cutAt));
    InMemoryRun one = listDirectoryInMemory(cut);
    InMemoryRun inParts = listDirectoryInPartsInMemory(cut, std::nullopt, SIZE_MAX, 4);
    EXPECT_EQ(describedListing(inParts), describedListing(one)) << "cut at " << cutAt;
    EXPECT_TRUE(inParts.out == one.out) << "cut at " << cutAt;
  }
  for (std::size_t edge = 0; edge < file.size(); edge += BLOCK) {
    InMemoryRun one = listDirectoryInMemory(file, edge);
    InMemoryRun inParts = listDirectoryInPartsInMemory(file, edge, SIZE_MAX, 3);
    EXPECT_EQ(describedListing(inParts), describedListing(one)) << "failing after " << edge;
    EXPECT_TRUE(inParts.out == one.out) << "failing after " << edge;
  }
}

} // namespace
