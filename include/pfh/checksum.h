#pragma once

/// @file
/// The body checksum.

#include <cstdint>

#include "pfh/bytes.h"
#include "pfh/export.h"

namespace pfh {

/// The body checksum: the 16-bit sum of the body's bytes, wrapping, taken a block at a time.
/// Compare it with HeaderView::bodyChecksum(). It holds the 16-bit sum alone, for good, which is
/// why it is defined here.
class BodyChecksum {
public:
  /// A sum of no bytes, 0.
  BodyChecksum() = default;
  /// Goes on from a sum taken before.
  explicit BodyChecksum(std::uint16_t sum) : sum_(sum) {}
  /// Adds the bytes to the sum.
  PFH_API void add(ByteView bytes);
  /// Adds the bytes as they stand, and writes them with bit 7 cleared to cleared, which has room
  /// for bytes.size() bytes and may be bytes' own first byte: a 7-bit copy of a body checked
  /// against the sum of the original, in one pass.
  PFH_API void addAndClearBit7(ByteView bytes, unsigned char* cleared);
  /// The sum so far.
  [[nodiscard]] std::uint16_t value() const { return sum_; }

private:
  std::uint16_t sum_ = 0;
};

/// The 16-bit sum of bytes, wrapping: the body checksum of a body held whole.
[[nodiscard]] PFH_API std::uint16_t sumOfBytes(ByteView bytes);

} // namespace pfh
