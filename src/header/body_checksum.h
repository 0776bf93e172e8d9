#pragma once

#include <cstdint>
#include <span>

// The body checksum a header promises: the low 16 bits of its Body-checksum item's integer.
struct ExpectedBodySum {
  std::uint16_t value = 0;
  bool seen = false; // without a Body-checksum item no body passes

  bool matches(std::uint16_t bodySum) const { return seen && value == bodySum; }
};

// Adds every byte to bodySum as it stands, then clears bit 7 when strip is set. The body checksum
// is the 16-bit sum of the body's bytes, wrapping.
void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip);
