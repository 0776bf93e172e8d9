#pragma once

#include <cstdint>
#include <span>

// Adds every byte to bodySum as it stands, then clears bit 7 when strip is set. The body checksum
// is the 16-bit sum of the body's bytes, wrapping.
void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip);
