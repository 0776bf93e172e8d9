#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The display's line ends: each carriage return and line feed pair becomes one line feed; a
// carriage return before any other byte stays, and that byte is shown as it is, even when it is
// a carriage return itself. Blocks may split a pair: a carriage return at the end of a block
// waits for the next block's first byte.
//
// The display also sums the body and, under -7, clears bit 7 of what it shows. Where the
// processor has SSE2 both are done with the folding in one pass, each 16-byte chunk loaded once;
// with AVX2, found at run time, 32 bytes at a time. The bytes around adjacent carriage returns
// take the portable path, which is also the whole of the portable twin.
class LineEndFolding {
public:
  // Adds the bytes of block as they stand to bodySum, clears bit 7 of each in place when strip is
  // set, and writes the shown bytes to shown, which has room for block.size() + 1 bytes; returns
  // how many it wrote. Takes the widest path the processor has.
  std::size_t foldAndSum(std::span<unsigned char> block, unsigned char* shown,
                         std::uint16_t& bodySum, bool strip);
  // Each path by itself, for the tests. The vector ones exist where the build has SSE2; the AVX2
  // one may be called only when hasAvx2().
  std::size_t foldAndSumScalar(std::span<unsigned char> block, unsigned char* shown,
                               std::uint16_t& bodySum, bool strip);
  std::size_t foldAndSumSse2(std::span<unsigned char> block, unsigned char* shown,
                             std::uint16_t& bodySum, bool strip);
  std::size_t foldAndSumAvx2(std::span<unsigned char> block, unsigned char* shown,
                             std::uint16_t& bodySum, bool strip);
  static bool hasAvx2();

  // Folds block alone, byte by byte where carriage returns stand.
  std::size_t foldScalar(std::span<const unsigned char> block, unsigned char* shown);
  // Whether a carriage return at the end of the last block waits for the next byte.
  bool holdsCarriageReturn() const { return pendingCarriageReturn_; }
  // At the end of the body: a carriage return still waiting is shown alone (room for 1 byte).
  std::size_t finish(unsigned char* shown);

private:
  bool pendingCarriageReturn_ = false;
};
