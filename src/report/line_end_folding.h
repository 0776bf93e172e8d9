#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The display's line ends: each carriage return and line feed pair becomes one line feed; a
// carriage return before any other byte stays, and that byte is shown as it is, even when it is
// a carriage return itself. Blocks may split a pair: a carriage return at the end of a block
// waits for the next block's first byte.
//
// The display also sums the body and, under -7, clears bit 7 of what it shows. Both are done
// with the folding in one pass over each chunk, by a vector kernel built for each
// instruction set the build targets (the best the processor has is taken at run time), or on
// x86-64 with AVX-512's byte instructions (BW and VBMI2) by a kernel of its own. The bytes around
// adjacent carriage returns take the portable path, which is also the whole of the portable twin.
class LineEndFolding {
public:
  // Adds the bytes of block as they stand to bodySum, and writes the shown bytes (bit 7 cleared
  // when strip is set) to shown, which has room for block.size() + 1 bytes; returns how many it
  // wrote. Takes the widest path the processor has.
  std::size_t foldAndSum(std::span<const unsigned char> block, unsigned char* shown,
                         std::uint16_t& bodySum, bool strip);
  // Each path by itself, for the tests. The vector one exists unless the build has the portable
  // paths only (VEK_SCALAR); the AVX-512 one on x86-64, to be called only when hasAvx512(). The
  // portable one, wholly scalar, also takes the few bytes the vector paths leave to it.
  std::size_t foldAndSumScalar(std::span<const unsigned char> block, unsigned char* shown,
                               std::uint16_t& bodySum, bool strip);
  std::size_t foldAndSumVector(std::span<const unsigned char> block, unsigned char* shown,
                               std::uint16_t& bodySum, bool strip);
  std::size_t foldAndSumAvx512(std::span<const unsigned char> block, unsigned char* shown,
                               std::uint16_t& bodySum, bool strip);
  static bool hasAvx512();

  // Folds block alone, byte by byte where carriage returns stand.
  std::size_t foldScalar(std::span<const unsigned char> block, unsigned char* shown);
  // Whether a carriage return at the end of the last block waits for the next byte.
  bool holdsCarriageReturn() const { return pendingCarriageReturn_; }
  // At the end of the body: a carriage return still waiting is shown alone (room for 1 byte).
  std::size_t finish(unsigned char* shown);

private:
  std::vector<unsigned char> stripped_; // under -7, the bytes the portable path folds
  bool pendingCarriageReturn_ = false;
};
