#pragma once

#include <cstddef>
#include <cstdint>

#if VEK_USE_SSE2
#include <emmintrin.h>
#endif

// The sums of a header's bytes, for its checksum. VEK_USE_SSE2 comes from the build: on for
// x86-64, where SSE2 is part of the baseline, unless the portable paths are forced.

// The portable twin, always built, so that the vector path can be tested against it.
inline std::uint16_t valueSumScalar(const unsigned char* value, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    sum = static_cast<std::uint16_t>(sum + value[i]);
  }
  return sum;
}

// The 16-bit sum of a run of bytes past which nothing may be read: a header that lies whole in
// the buffer may end where the buffered bytes do. Where the processor has SSE2 it takes 16 bytes
// at a time, and a last part shorter than 16 as the 16 bytes that end the run with those already
// summed masked off, so that no byte loop runs. The portable twin is valueSumScalar.
inline std::uint16_t runSum(const unsigned char* bytes, std::size_t length) {
#if VEK_USE_SSE2
  if (length < 16) {
    return valueSumScalar(bytes, length);
  }
  const __m128i zero = _mm_setzero_si128();
  __m128i lanes = zero;
  std::size_t at = 0;
  for (; length - at >= 16; at += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(chunk, zero));
  }
  if (at != length) {
    // The last rest places of the final 16 bytes are the ones not summed yet.
    auto rest = static_cast<char>(length - at);
    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i keep = _mm_cmpgt_epi8(places, _mm_set1_epi8(static_cast<char>(15 - rest)));
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + length - 16));
    lanes = _mm_add_epi64(lanes, _mm_sad_epu8(_mm_and_si128(chunk, keep), zero));
  }
  lanes = _mm_add_epi64(lanes, _mm_unpackhi_epi64(lanes, lanes));
  return static_cast<std::uint16_t>(_mm_cvtsi128_si32(lanes));
#else
  return valueSumScalar(bytes, length);
#endif
}
