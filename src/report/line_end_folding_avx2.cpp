// The display kernel 32 bytes at a time. Built for AVX2 function by function, so that the rest
// of the program runs on any x86-64; foldAndSum calls it only when the processor has AVX2.
#include "report/line_end_folding.h"

#if VEK_USE_SSE2
#include <immintrin.h>

#define LINE_END_KERNEL_TARGET __attribute__((target("avx2")))
#include "report/line_end_kernel.h"

namespace {

struct Avx2Lanes {
  static constexpr int WIDTH = 32;
  using Bytes = __m256i;
  LINE_END_KERNEL_TARGET static Bytes splat(int byte) {
    return _mm256_set1_epi8(static_cast<char>(byte));
  }
  LINE_END_KERNEL_TARGET static Bytes load(const unsigned char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  LINE_END_KERNEL_TARGET static void store(unsigned char* at, Bytes bytes) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
  }
  LINE_END_KERNEL_TARGET static Bytes keep(Bytes bytes, Bytes bits) {
    return _mm256_and_si256(bytes, bits);
  }
  LINE_END_KERNEL_TARGET static std::uint64_t matches(Bytes bytes, Bytes wanted) {
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, wanted)));
  }
  // vpsadbw adds eight bytes into each of four 64-bit lanes.
  LINE_END_KERNEL_TARGET static Bytes noSums() { return _mm256_setzero_si256(); }
  LINE_END_KERNEL_TARGET static Bytes addSum(Bytes sums, Bytes bytes) {
    return _mm256_add_epi64(sums, _mm256_sad_epu8(bytes, _mm256_setzero_si256()));
  }
  LINE_END_KERNEL_TARGET static std::uint16_t total(Bytes sums, std::uint16_t sum) {
    __m128i halves = _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    halves = _mm_add_epi64(halves, _mm_unpackhi_epi64(halves, halves));
    return static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(_mm_cvtsi128_si32(halves)));
  }
};

} // namespace

std::size_t LineEndFolding::foldAndSumAvx2(std::span<unsigned char> block, unsigned char* shown,
                                           std::uint16_t& bodySum, bool strip) {
  return foldAndSumWith<Avx2Lanes>(*this, block, shown, bodySum, strip);
}
#endif
