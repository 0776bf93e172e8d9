#pragma once

#include <cstdint>
#include <span>

#include "pfh/export.h"

namespace pfh {

// The body checksum: the 16-bit sum of the body's bytes, wrapping, taken a block at a time.
// Compare it with HeaderView::bodyChecksum().
class BodyChecksum {
public:
  BodyChecksum() = default;
  // Goes on from a sum taken before.
  explicit BodyChecksum(std::uint16_t sum) : sum_(sum) {}
  // Adds the bytes to the sum.
  PFH_API void add(std::span<const unsigned char> bytes);
  // Adds the bytes as they stand, then clears bit 7 of each in place: a 7-bit copy of a body
  // checked against the sum of the original, in one pass.
  PFH_API void addAndClearBit7(std::span<unsigned char> bytes);
  std::uint16_t value() const { return sum_; }

private:
  std::uint16_t sum_ = 0;
};

// The 16-bit sum of bytes, wrapping: the body checksum of a body held whole.
PFH_API std::uint16_t sumOfBytes(std::span<const unsigned char> bytes);

} // namespace pfh
