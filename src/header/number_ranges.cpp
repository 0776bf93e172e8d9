#include "header/number_ranges.h"

#include <algorithm>
#include <bit>
#include <numeric>

namespace {

constexpr unsigned EXACT = 256; // numbers below have a bucket each
constexpr unsigned STEPS = 128; // buckets for each doubling above

} // namespace

NumberCount::NumberCount() : counts_(BUCKETS) {}

unsigned NumberCount::bucketOf(std::uint32_t number) {
  if (number < EXACT) {
    return number;
  }
  // shift is 1 to 24; the top eight bits lie between 128 and 255.
  auto shift = static_cast<unsigned>(std::bit_width(number)) - 8;
  return shift * STEPS + (number >> shift);
}

std::uint32_t NumberCount::firstOfBucket(unsigned bucket) {
  if (bucket < EXACT) {
    return bucket;
  }
  unsigned shift = bucket / STEPS - 1;
  return (bucket % STEPS + STEPS) << shift;
}

void NumberCount::clear() {
  std::fill(counts_.begin(), counts_.end(), 0);
}

void NumberCount::add(const NumberCount& other) {
  for (unsigned bucket = 0; bucket < BUCKETS; ++bucket) {
    counts_[bucket] += other.counts_[bucket];
  }
}

std::size_t NumberCount::total() const {
  return std::accumulate(counts_.begin(), counts_.end(), std::size_t{0});
}

std::vector<NumberRange> NumberCount::rangesOfAtMost(std::size_t limit) const {
  std::vector<NumberRange> ranges;
  NumberRange range;
  std::size_t held = 0;
  for (unsigned bucket = 0; bucket < BUCKETS; ++bucket) {
    // An empty bucket joins the range before it: a range that holds nothing would cost a walk.
    if (held > 0 && counts_[bucket] > 0 && held + counts_[bucket] > limit) {
      range.last = firstOfBucket(bucket) - 1;
      ranges.push_back(range);
      range = {firstOfBucket(bucket), UINT32_MAX};
      held = 0;
    }
    held += counts_[bucket];
  }
  ranges.push_back(range);
  return ranges;
}
