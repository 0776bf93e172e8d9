#include "report/line_end_folding.h"

#include <bit>
#include <cstring>

#include "pfh/checksum.h"

#if VEK_USE_SSE2
#include <emmintrin.h>

#define LINE_END_KERNEL_TARGET
#include "report/line_end_kernel.h"
#endif

namespace {

constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char LINE_FEED = '\n';

#if VEK_USE_SSE2
// 16 bytes at a time: part of the x86-64 baseline, so built without a check.
struct Sse2Lanes {
  static constexpr int WIDTH = 16;
  using Bytes = __m128i;
  static Bytes splat(int byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
  static Bytes load(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static void store(unsigned char* at, Bytes bytes) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
  }
  static Bytes keep(Bytes bytes, Bytes bits) { return _mm_and_si128(bytes, bits); }
  static std::uint64_t matches(Bytes bytes, Bytes wanted) {
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
  }
  // psadbw against zero adds eight bytes into each 64-bit lane, exact for any block length.
  static Bytes noSums() { return _mm_setzero_si128(); }
  static Bytes addSum(Bytes sums, Bytes bytes) {
    return _mm_add_epi64(sums, _mm_sad_epu8(bytes, _mm_setzero_si128()));
  }
  static std::uint16_t total(Bytes sums, std::uint16_t sum) {
    sums = _mm_add_epi64(sums, _mm_unpackhi_epi64(sums, sums));
    return static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(_mm_cvtsi128_si32(sums)));
  }
};
#endif

} // namespace

std::size_t LineEndFolding::foldScalar(std::span<const unsigned char> block, unsigned char* shown) {
  const unsigned char* read = block.data();
  const unsigned char* const end = read + block.size();
  unsigned char* write = shown;
  while (read < end) {
    if (pendingCarriageReturn_) {
      pendingCarriageReturn_ = false;
      if (*read != LINE_FEED) {
        *write++ = CARRIAGE_RETURN;
      }
      *write++ = *read++;
      continue;
    }
    // The library's memchr is the fastest portable scan; the run before the carriage return is
    // copied whole.
    const auto* carriageReturn =
        static_cast<const unsigned char*>(std::memchr(read, CARRIAGE_RETURN, end - read));
    const unsigned char* runEnd = carriageReturn != nullptr ? carriageReturn : end;
    std::memcpy(write, read, runEnd - read);
    write += runEnd - read;
    read = runEnd;
    if (carriageReturn != nullptr) {
      pendingCarriageReturn_ = true;
      ++read;
    }
  }
  return static_cast<std::size_t>(write - shown);
}

void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip) {
  pfh::BodyChecksum checksum(bodySum);
  if (strip) {
    checksum.addAndClearBit7(block);
  } else {
    checksum.add(block);
  }
  bodySum = checksum.value();
}

std::size_t LineEndFolding::foldAndSumScalar(std::span<unsigned char> block, unsigned char* shown,
                                             std::uint16_t& bodySum, bool strip) {
  sumAndStrip(block, bodySum, strip);
  return foldScalar(block, shown);
}

#if VEK_USE_SSE2
std::size_t LineEndFolding::foldAndSumSse2(std::span<unsigned char> block, unsigned char* shown,
                                           std::uint16_t& bodySum, bool strip) {
  return foldAndSumWith<Sse2Lanes>(*this, block, shown, bodySum, strip);
}

bool LineEndFolding::hasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") != 0;
  return has;
}
#endif

std::size_t LineEndFolding::foldAndSum(std::span<unsigned char> block, unsigned char* shown,
                                       std::uint16_t& bodySum, bool strip) {
#if VEK_USE_SSE2
  if (hasAvx512()) {
    return foldAndSumAvx512(block, shown, bodySum, strip);
  }
  return hasAvx2() ? foldAndSumAvx2(block, shown, bodySum, strip)
                   : foldAndSumSse2(block, shown, bodySum, strip);
#else
  return foldAndSumScalar(block, shown, bodySum, strip);
#endif
}

std::size_t LineEndFolding::finish(unsigned char* shown) {
  if (!pendingCarriageReturn_) {
    return 0;
  }
  pendingCarriageReturn_ = false;
  *shown = CARRIAGE_RETURN;
  return 1;
}
