#pragma once

#include <cstddef>
#include <cstdint>

#include "header/vector_kernels.h"

#if VEK_USE_SSE2
#include <emmintrin.h>
#endif

// The 16-bit sum of an item's value bytes, for the header checksum. Values are short (most
// hold 1 to 40 bytes), so the sum takes 16 bytes at a time with those past the value masked
// off, where the processor has SSE2: no loop set-up and no tail. The caller leaves 15 bytes
// readable after the value. Inline: it runs once for every item of every header.

// The portable twin, always built, so that the vector path can be tested against it.
inline std::uint16_t valueSumScalar(const unsigned char* value, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    sum = static_cast<std::uint16_t>(sum + value[i]);
  }
  return sum;
}

inline std::uint16_t valueSum(const unsigned char* value, std::size_t length) {
#if VEK_USE_SSE2
  const __m128i zero = _mm_setzero_si128();
  const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  __m128i lanes = zero;
  for (std::size_t start = 0; start < length; start += 16) {
    std::size_t valid = length - start < 16 ? length - start : 16;
    // The places below valid keep their bytes; psadbw adds eight bytes into each 64-bit lane.
    __m128i keep = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(valid)), places);
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value + start));
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_and_si128(chunk, keep), zero));
  }
  lanes = _mm_add_epi64(lanes, _mm_unpackhi_epi64(lanes, lanes));
  return static_cast<std::uint16_t>(_mm_cvtsi128_si32(lanes));
#else
  return valueSumScalar(value, length);
#endif
}
