#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A range of file numbers, both ends included.
struct NumberRange {
  std::uint32_t first = 0;
  std::uint32_t last = UINT32_MAX;
  bool holds(std::uint32_t number) const { return first <= number && number <= last; }
};

// Counts the file numbers of a directory file by bucket, so that a file with more headers than
// the cleaning may hold entries for at once can be cleaned one range of numbers at a time. The
// buckets are fine where numbers are small and widen with them, each 1/128 of its numbers' size
// at most: ranges follow any spread of numbers closely with a table of a few kilobytes.
class NumberCount {
public:
  NumberCount();
  void add(std::uint32_t number) { ++counts_[bucketOf(number)]; }
  // Forgets every number counted; takes no memory.
  void clear();
  // Adds the numbers other counted.
  void add(const NumberCount& other);
  // How many of the counted numbers fall in bucket.
  std::size_t inBucket(unsigned bucket) const { return counts_[bucket]; }
  // How many numbers were counted.
  std::size_t total() const;
  // Ranges one after another from 0 to the largest number, each holding at most limit of the
  // counted numbers, unless one bucket alone holds more.
  std::vector<NumberRange> rangesOfAtMost(std::size_t limit) const;

  // Numbers below 256 have a bucket each; above, a bucket holds the numbers that share their
  // highest eight bits.
  static unsigned bucketOf(std::uint32_t number);
  static std::uint32_t firstOfBucket(unsigned bucket);
  static constexpr unsigned BUCKETS = 256 + 24 * 128;

private:
  std::vector<std::size_t> counts_;
};
