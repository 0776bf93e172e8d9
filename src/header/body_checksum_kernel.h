#pragma once

// The vector forms of the body sums (body_checksum_kernel.cpp), each built for every instruction
// set the build targets; the first call chooses the best the processor has. Not in a build
// with the portable paths only (VEK_SCALAR).

#include <cstdint>
#include <span>

std::uint16_t sumBytesVector(std::span<const unsigned char> block, std::uint16_t sum);
std::uint16_t sumAndStripVector(std::span<const unsigned char> block, unsigned char* stripped,
                                std::uint16_t sum);
