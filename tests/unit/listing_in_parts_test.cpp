#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/listing_in_memory.h"
#include "support/listing_parts_cases.h"

namespace {

constexpr std::size_t BLOCK = LISTING_BLOCK;
constexpr std::size_t BATCH = LISTING_BATCH;

std::string describedListing(const InMemoryRun& run) {
  return "status " + std::to_string(run.status) + ", err " + testing::PrintToString(run.err) +
         ", out of " + std::to_string(run.out.size()) + " bytes";
}

// Every file listed in parts on four threads, read whole, in reads of random sizes, and with a read
// failing after random lengths and at the block edges, gives the one-thread listing byte for
// byte.
TEST(ListingInParts, GivesTheOneThreadListingByteForByte) {
  std::mt19937 random(5);
  for (const PartsCase& parts : partsCases()) {
    for (std::optional<std::size_t> failAfter : readFailuresFor(parts, random())) {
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
