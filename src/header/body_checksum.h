#pragma once

#include <cstdint>
#include <span>

// The body checksum a header promises: the low 16 bits of its Body-checksum item's integer.
struct ExpectedBodySum {
  std::uint16_t value = 0;
  bool seen = false; // without a Body-checksum item no body passes

  bool matches(std::uint16_t bodySum) const { return seen && value == bodySum; }
};

// The body checksum is the 16-bit sum of the body's bytes as they stand in the file, wrapping.
// Under -7 the bytes shown or copied have bit 7 cleared; both are taken in one pass over the
// block, a vector at a time (the widest the processor has, chosen at run time), so that each
// byte is loaded once.

// The 16-bit sum of bytes added to sum, wrapping.
std::uint16_t sumBytes(std::span<const unsigned char> bytes, std::uint16_t sum);

// The sum of block's bytes added to sum, wrapping, with the bytes written to stripped with bit 7
// cleared; stripped may be block's own first byte.
std::uint16_t sumAndStrip(std::span<const unsigned char> block, unsigned char* stripped,
                          std::uint16_t sum);

// The portable twins, always built, so that the vector paths can be tested against them.
std::uint16_t sumBytesScalar(std::span<const unsigned char> block, std::uint16_t sum);
std::uint16_t sumAndStripScalar(std::span<const unsigned char> block, unsigned char* stripped,
                                std::uint16_t sum);
