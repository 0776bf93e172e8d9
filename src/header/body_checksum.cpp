#include "header/body_checksum.h"

#include <cstddef>

#include "header/value_sum.h"

namespace {

// 16-bit lanes wrap as the checksum does, so the compiler can vectorize the scalar loops
// without widening each byte further.
constexpr std::size_t SCALAR_CHUNK = 64;

} // namespace

std::uint16_t sumBytesScalar(std::span<const unsigned char> block, std::uint16_t sum) {
  const unsigned char* bytes = block.data();
  // For 150 bytes whole is 128: two chunks, and the last 22 bytes go to valueSum.
  std::size_t whole = block.size() - block.size() % SCALAR_CHUNK;
  // A fixed trip count lets the compiler vectorize the inner loop even at -O2.
  for (std::size_t at = 0; at < whole; at += SCALAR_CHUNK) {
    std::uint16_t chunkSum = 0;
    for (std::size_t i = 0; i < SCALAR_CHUNK; ++i) {
      chunkSum = static_cast<std::uint16_t>(chunkSum + bytes[at + i]);
    }
    sum = static_cast<std::uint16_t>(sum + chunkSum);
  }
  return static_cast<std::uint16_t>(sum + valueSum(bytes + whole, block.size() - whole));
}

std::uint16_t sumAndStripScalar(std::span<const unsigned char> block, unsigned char* stripped,
                                std::uint16_t sum) {
  const unsigned char* bytes = block.data();
  std::size_t whole = block.size() - block.size() % SCALAR_CHUNK;
  for (std::size_t at = 0; at < whole; at += SCALAR_CHUNK) {
    std::uint16_t chunkSum = 0;
    for (std::size_t i = 0; i < SCALAR_CHUNK; ++i) {
      unsigned char byte = bytes[at + i];
      chunkSum = static_cast<std::uint16_t>(chunkSum + byte);
      stripped[at + i] = byte & 0x7F;
    }
    sum = static_cast<std::uint16_t>(sum + chunkSum);
  }
  for (std::size_t at = whole; at < block.size(); ++at) {
    unsigned char byte = bytes[at];
    sum = static_cast<std::uint16_t>(sum + byte);
    stripped[at] = byte & 0x7F;
  }
  return sum;
}

// With vector kernels, these two are the kernels' own (body_checksum_kernel.cpp).
#ifdef VEK_SCALAR
std::uint16_t sumBytes(std::span<const unsigned char> bytes, std::uint16_t sum) {
  return sumBytesScalar(bytes, sum);
}

std::uint16_t sumAndStrip(std::span<const unsigned char> block, unsigned char* stripped,
                          std::uint16_t sum) {
  return sumAndStripScalar(block, stripped, sum);
}
#endif
