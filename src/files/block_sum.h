#pragma once

#include <cstdint>
#include <span>

// Adds block to the running body checksum. When strip is set, the block is also copied to
// stripped (room for block.size() bytes, or block's own first byte when it is the caller's to
// change) with bit 7 of every byte cleared. The bytes to pass on: the stripped copy, or block.
std::span<const unsigned char> sumBodyBlock(std::span<const unsigned char> block,
                                            unsigned char* stripped, std::uint16_t& bodySum,
                                            bool strip);
