#include <gtest/gtest.h>

#include <random>

#include "pfh/cleaning.h"
#include "support/header_builder.h"

namespace {

Bytes numbered(std::uint32_t fileNumber, std::string_view title = "") {
  return header({intItem(1, fileNumber, 4), textItem(34, title)});
}

// The cleaned file as writeCleaned hands it out.
Bytes cleanedBytes(pfh::DirectoryCleaning& cleaning) {
  Bytes written;
  bool done = cleaning.writeCleaned([&written](std::span<const unsigned char> bytes) {
    written.insert(written.end(), bytes.begin(), bytes.end());
    return true;
  });
  EXPECT_TRUE(done);
  return written;
}

// The cleaned file as the plan describes it, from a walk of its own that holds every entry.
Bytes plannedBytes(const pfh::DirectoryCleaning& cleaning, const Bytes& directory) {
  Bytes planned;
  for (const pfh::KeptHeader& kept : cleaning.plan().kept) {
    auto start = directory.begin() + static_cast<std::ptrdiff_t>(kept.offset);
    planned.insert(planned.end(), start, start + static_cast<std::ptrdiff_t>(kept.length));
  }
  return planned;
}

// A file holds entries for at most a quarter of its size: one of many short headers is written
// back a range of numbers at a time, one of long headers at once, and both write the file that
// the plan describes.
TEST(CleaningRanges, FilesWrittenInRangesOrAtOnceAreThePlannedFile) {
  std::mt19937 random(1425);
  int inRanges = 0;
  for (int round = 0; round < 300; ++round) {
    std::uint32_t spread = round % 3 == 0 ? 20 : 1000000;
    Bytes directory;
    for (unsigned count = random() % 60; count > 0; --count) {
      std::string title(random() % 4 == 0 ? random() % 256 : random() % 12, 't');
      directory = concat({directory, random() % 10 == 0 ? header({textItem(34, title)})
                                                        : numbered(random() % spread, title)});
    }
    pfh::DirectoryCleaning cleaning(directory);
    ASSERT_EQ(cleaning.verdict().fault, pfh::DirectoryFault::None) << "round " << round;
    ASSERT_EQ(cleanedBytes(cleaning), plannedBytes(cleaning, directory)) << "round " << round;
    inRanges += cleaning.rangesToWrite() > 1 ? 1 : 0;
  }
  EXPECT_GT(inRanges, 20);
  EXPECT_LT(inRanges, 250);
}

// Numbers that all lie in one bucket make one range, however many headers share it.
TEST(CleaningRanges, ShortHeadersOfFewNumbersAreWrittenInRangesUnlessOneBucketHoldsThem) {
  std::mt19937 random(77);
  for (std::uint32_t spread : {1u, 3u, 300u, 0xFFFFFFFFu}) {
    Bytes directory;
    for (int count = 0; count < 3000; ++count) {
      directory = concat({directory, numbered(1 + random() % spread)});
    }
    pfh::DirectoryCleaning cleaning(directory);
    ASSERT_EQ(cleanedBytes(cleaning), plannedBytes(cleaning, directory)) << "spread " << spread;
    EXPECT_EQ(cleaning.rangesToWrite() > 1, spread > 1) << "spread " << spread;
  }
}

} // namespace
