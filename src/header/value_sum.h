#pragma once

#include <cstddef>
#include <cstdint>

// The 16-bit sum of bytes for the header checksum: an item's value, or a header read whole. A
// plain loop, which the compiler vectorizes where a run is long: a hand-written SSE2 form that
// took 16 bytes at a time, masked, timed no faster in any listing or cleaning.
inline std::uint16_t valueSum(const unsigned char* bytes, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    sum = static_cast<std::uint16_t>(sum + bytes[i]);
  }
  return sum;
}
