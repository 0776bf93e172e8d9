#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// What a reader made of some bytes, step by step: each step's kind, header length, verdict and
// the position after it, then every byte that nextBlock handed out after the last header.
std::string traceInMemory(std::span<const unsigned char> bytes);
// The same bytes through a source that hands out at most sourceBlock bytes a read, with the
// reader told to use blocks of blockSize, before the first step and again after it.
std::string traceThroughSource(std::span<const unsigned char> bytes, std::size_t blockSize,
                               std::size_t sourceBlock);
