/*
 * Checks how NumberCount maps a 32-bit number to a bucket and how it splits counted numbers into
 * ranges. The second test fills a count with random numbers, asks for ranges under several limits
 * and recounts by brute force what each range holds. The fixed seed makes a failing run
 * repeatable.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "header/number_ranges.h"

namespace {

TEST(NumberCount, BucketsRiseWithTheNumbersAndStartWhereTheirFirstNumberIs) {
  const std::uint32_t numbers[] = {0,          1,          255,        256,       257,   383,
                                   511,        512,        1000,       65535,     65536, 0x7FFFFFFF,
                                   0x80000000, 0xFFFFFF00, 0xFFFFFFFE, 0xFFFFFFFF};
  unsigned previous = 0;
  for (std::uint32_t number : numbers) {
    unsigned bucket = NumberCount::bucketOf(number);
    ASSERT_LT(bucket, NumberCount::BUCKETS) << number;
    EXPECT_GE(bucket, previous) << number;
    EXPECT_LE(NumberCount::firstOfBucket(bucket), number) << number;
    // The last bucket has no successor whose first number could be asked for.
    if (bucket + 1 < NumberCount::BUCKETS) {
      EXPECT_GT(NumberCount::firstOfBucket(bucket + 1), number) << number;
    }
    previous = bucket;
  }
  EXPECT_EQ(NumberCount::bucketOf(0xFFFFFFFF), NumberCount::BUCKETS - 1);
}

// Ranges run from 0 to the largest number without a gap, each within the limit unless its
// numbers all lie in one bucket.
TEST(NumberCount, RangesCoverEveryNumberWithinTheLimit) {
  std::mt19937 random(5);
  for (std::uint32_t spread : {1u, 10u, 5000u, 1000000u, 0xFFFFFFFEu}) {
    std::vector<std::uint32_t> numbers;
    NumberCount count;
    for (int i = 0; i < 5000; ++i) {
      // The widest spread draws from 1 to 0xFFFFFFFE, so adding 1 cannot wrap to 0. Neither 0 nor
      // 0xFFFFFFFF is ever drawn, yet the ranges must still reach both.
      numbers.push_back(1 + static_cast<std::uint32_t>(random() % spread));
      count.add(numbers.back());
    }
    for (std::size_t limit : {1, 100, 4999, 5000}) {
      std::vector<NumberRange> ranges = count.rangesOfAtMost(limit);
      ASSERT_FALSE(ranges.empty());
      EXPECT_EQ(ranges.front().first, 0u);
      EXPECT_EQ(ranges.back().last, 0xFFFFFFFFu);
      for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (i > 0) {
          EXPECT_EQ(ranges[i].first, ranges[i - 1].last + 1);
        }
        std::set<unsigned> buckets;
        std::size_t held = 0;
        for (std::uint32_t number : numbers) {
          if (ranges[i].holds(number)) {
            ++held;
            buckets.insert(NumberCount::bucketOf(number));
          }
        }
        EXPECT_GT(held, 0u) << "an empty range costs a walk for nothing";
        EXPECT_TRUE(held <= limit || buckets.size() == 1) << spread << " limit " << limit;
      }
      // With 5000 numbers counted, a limit of 5000 needs no split while 4999 forces one. Spread 1
      // is the exception: it makes every number 1, and one bucket cannot be divided.
      EXPECT_EQ(ranges.size() == 1, limit == 5000 || spread == 1) << spread << " limit " << limit;
    }
  }
}

} // namespace
