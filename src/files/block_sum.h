#pragma once

#include <cstdint>
#include <span>

// Adds block to the running body checksum, first clearing bit 7 of every byte when strip is set.
void sumBodyBlock(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip);
