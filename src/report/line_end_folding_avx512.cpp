// The display kernel 64 bytes at a time with AVX-512 (BW for the byte compares, VBMI2 for
// vpcompressb). Where the processor has them, this path folds without a branch per pair: the
// carriage returns of a chunk's pairs are dropped by one compress of the chunk into a register
// and one store, however many pairs the chunk holds. A compress straight to memory is slow on
// some processors, so the compress goes to a register. Built for those instructions function by
// function; foldAndSum calls it only when hasAvx512() says so.
#include <bit>

#include "report/line_end_folding.h"

#if VEK_X86_64_KERNELS
#include <immintrin.h>

#define AVX512_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi2,popcnt")))

namespace {

constexpr std::size_t WIDTH = 64;

} // namespace

bool LineEndFolding::hasAvx512() {
  static const bool has =
      __builtin_cpu_supports("avx512bw") != 0 && __builtin_cpu_supports("avx512vbmi2") != 0;
  return has;
}

AVX512_TARGET std::size_t LineEndFolding::foldAndSumAvx512(std::span<const unsigned char> block,
                                                           unsigned char* shown,
                                                           std::uint16_t& bodySum, bool strip) {
  const unsigned char* read = block.data();
  const unsigned char* const end = read + block.size();
  unsigned char* write = shown;
  // The first byte completes a carriage return carried from the last block.
  if (holdsCarriageReturn() && read < end) {
    write += foldAndSumScalar({read++, 1}, write, bodySum, strip);
  }
  const unsigned char keptBits = strip ? 0x7F : 0xFF;
  const __m512i kept = _mm512_set1_epi8(static_cast<char>(keptBits));
  const __m512i carriageReturn = _mm512_set1_epi8('\r');
  const __m512i lineFeed = _mm512_set1_epi8('\n');
  __m512i sums = _mm512_setzero_si512();
  // Each chunk is decided with the byte after it, so a carriage return at its end is folded with
  // it, and no carriage return waits between chunks. write never runs more than one byte ahead
  // of read, so a store of WIDTH bytes stays within the room for block.size() + 1 bytes.
  while (static_cast<std::size_t>(end - read) > WIDTH) {
    __m512i raw = _mm512_loadu_si512(read);
    __m512i chunk = _mm512_and_si512(raw, kept);
    __m512i after = _mm512_and_si512(_mm512_loadu_si512(read + 1), kept);
    __mmask64 carriageReturns = _mm512_cmpeq_epi8_mask(chunk, carriageReturn);
    __mmask64 pairs = _kand_mask64(carriageReturns, _mm512_cmpeq_epi8_mask(after, lineFeed));
    // Adjacent carriage returns pair with each other, not with a line feed: the portable path
    // takes such a chunk, and the byte after it when a carriage return is left waiting.
    if (_ktestz_mask64_u8(carriageReturns, _mm512_cmpeq_epi8_mask(after, carriageReturn)) == 0) {
      std::size_t taken = WIDTH;
      write += foldAndSumScalar({read, WIDTH}, write, bodySum, strip);
      if (holdsCarriageReturn()) {
        write += foldAndSumScalar({read + WIDTH, 1}, write, bodySum, strip);
        ++taken;
      }
      read += taken;
      continue;
    }
    sums = _mm512_add_epi64(sums, _mm512_sad_epu8(raw, _mm512_setzero_si512()));
    _mm512_storeu_si512(write, _mm512_maskz_compress_epi8(~pairs, chunk));
    read += WIDTH;
    write += WIDTH - static_cast<std::size_t>(std::popcount(_cvtmask64_u64(pairs)));
  }
  // The eight lanes through memory: GCC 12 warns on the reduction's intrinsics.
  std::uint64_t lanes[8];
  _mm512_storeu_si512(lanes, sums);
  for (std::uint64_t lane : lanes) {
    bodySum = static_cast<std::uint16_t>(bodySum + lane);
  }
  write += foldAndSumScalar({read, static_cast<std::size_t>(end - read)}, write, bodySum, strip);
  return static_cast<std::size_t>(write - shown);
}
#endif
