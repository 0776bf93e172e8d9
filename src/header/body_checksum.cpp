#include "header/body_checksum.h"

#include <cstddef>

#if VEK_USE_SSE2
#include <emmintrin.h>
#endif

namespace {

// 16-bit lanes wrap as the checksum does, so the compiler can vectorize the scalar loops
// without widening each byte further.
constexpr std::size_t SCALAR_CHUNK = 64;

#if VEK_USE_SSE2
// psadbw against zero adds eight bytes into each 64-bit lane, exact for any block length; the
// two lanes are folded into the 16-bit sum at the end.
std::uint16_t foldLanes(__m128i lanes, std::uint16_t sum) {
  __m128i high = _mm_unpackhi_epi64(lanes, lanes);
  lanes = _mm_add_epi64(lanes, high);
  return static_cast<std::uint16_t>(sum + static_cast<std::uint16_t>(_mm_cvtsi128_si32(lanes)));
}

std::uint16_t sumBytesVector(std::span<const unsigned char> block, std::uint16_t sum) {
  const unsigned char* bytes = block.data();
  std::size_t whole = block.size() & ~std::size_t{15};
  __m128i lanes = _mm_setzero_si128();
  const __m128i zero = _mm_setzero_si128();
  for (std::size_t at = 0; at < whole; at += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(chunk, zero));
  }
  return sumBytesScalar(block.subspan(whole), foldLanes(lanes, sum));
}

std::uint16_t sumAndStripVector(std::span<unsigned char> block, std::uint16_t sum) {
  unsigned char* bytes = block.data();
  std::size_t whole = block.size() & ~std::size_t{15};
  __m128i lanes = _mm_setzero_si128();
  const __m128i zero = _mm_setzero_si128();
  const __m128i low7 = _mm_set1_epi8(0x7F);
  for (std::size_t at = 0; at < whole; at += 16) {
    auto* place = reinterpret_cast<__m128i*>(bytes + at);
    __m128i chunk = _mm_loadu_si128(place);
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(chunk, zero));
    _mm_storeu_si128(place, _mm_and_si128(chunk, low7));
  }
  return sumAndStripScalar(block.subspan(whole), foldLanes(lanes, sum));
}
#endif

} // namespace

std::uint16_t sumBytesScalar(std::span<const unsigned char> block, std::uint16_t sum) {
  const unsigned char* bytes = block.data();
  std::size_t whole = block.size() - block.size() % SCALAR_CHUNK;
  // A fixed trip count lets the compiler vectorize the inner loop even at -O2.
  for (std::size_t at = 0; at < whole; at += SCALAR_CHUNK) {
    std::uint16_t chunkSum = 0;
    for (std::size_t i = 0; i < SCALAR_CHUNK; ++i) {
      chunkSum = static_cast<std::uint16_t>(chunkSum + bytes[at + i]);
    }
    sum = static_cast<std::uint16_t>(sum + chunkSum);
  }
  for (std::size_t at = whole; at < block.size(); ++at) {
    sum = static_cast<std::uint16_t>(sum + bytes[at]);
  }
  return sum;
}

std::uint16_t sumAndStripScalar(std::span<unsigned char> block, std::uint16_t sum) {
  unsigned char* bytes = block.data();
  std::size_t whole = block.size() - block.size() % SCALAR_CHUNK;
  for (std::size_t at = 0; at < whole; at += SCALAR_CHUNK) {
    std::uint16_t chunkSum = 0;
    for (std::size_t i = 0; i < SCALAR_CHUNK; ++i) {
      chunkSum = static_cast<std::uint16_t>(chunkSum + bytes[at + i]);
      bytes[at + i] &= 0x7F;
    }
    sum = static_cast<std::uint16_t>(sum + chunkSum);
  }
  for (std::size_t at = whole; at < block.size(); ++at) {
    sum = static_cast<std::uint16_t>(sum + bytes[at]);
    bytes[at] &= 0x7F;
  }
  return sum;
}

std::uint16_t sumBytes(std::span<const unsigned char> bytes, std::uint16_t sum) {
#if VEK_USE_SSE2
  return sumBytesVector(bytes, sum);
#else
  return sumBytesScalar(bytes, sum);
#endif
}

void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip) {
#if VEK_USE_SSE2
  bodySum = strip ? sumAndStripVector(block, bodySum) : sumBytesVector(block, bodySum);
#else
  bodySum = strip ? sumAndStripScalar(block, bodySum) : sumBytesScalar(block, bodySum);
#endif
}
