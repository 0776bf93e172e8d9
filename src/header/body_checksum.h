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

// Adds every byte of block to bodySum, then clears bit 7 in place when strip is set.
void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip);

// The portable twins, always built, so that the vector paths can be tested against them.
std::uint16_t sumBytesScalar(std::span<const unsigned char> block, std::uint16_t sum);
std::uint16_t sumAndStripScalar(std::span<unsigned char> block, std::uint16_t sum);
