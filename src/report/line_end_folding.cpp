#include "report/line_end_folding.h"

#include <bit>
#include <cstring>

#include "header/vector_kernels.h"

#if VEK_USE_SSE2
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char LINE_FEED = '\n';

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

std::size_t LineEndFolding::fold(std::span<const unsigned char> block, unsigned char* shown) {
#if VEK_USE_SSE2
  const unsigned char* read = block.data();
  const unsigned char* const end = read + block.size();
  unsigned char* write = shown;
  if (pendingCarriageReturn_ && read < end) {
    write += foldScalar({read++, 1}, write);
  }
  // write never runs more than one byte ahead of read, so a 16-byte store at write + 16 stays
  // within the room for block.size() + 1 bytes while 33 bytes are left to read.
  const __m128i carriageReturns = _mm_set1_epi8(static_cast<char>(CARRIAGE_RETURN));
  const __m128i lineFeeds = _mm_set1_epi8(static_cast<char>(LINE_FEED));
  while (end - read >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturns)));
    auto feeds = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineFeeds)));
    unsigned pairs = found & (feeds >> 1); // a carriage return with its line feed in the chunk
    _mm_storeu_si128(reinterpret_cast<__m128i*>(write), chunk);
    // Most chunks of text hold no carriage return or one pair: the bytes after the pair's
    // carriage return are stored over it, without a branch on where it stands. With no pair the
    // second store lands where the next chunk's store will go.
    if (found == pairs && (pairs & (pairs - 1)) == 0 && end - read >= 33) {
      auto at = static_cast<std::size_t>(std::countr_zero(pairs | 0x10000u));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(write + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(read + at + 1)));
      read += 16;
      write += 16 - (pairs != 0 ? 1 : 0);
      continue;
    }
    if (found == 0) {
      read += 16;
      write += 16;
      continue;
    }
    // Adjacent carriage returns, one at the chunk's end, or the block's last bytes: the bytes
    // before the first carriage return are in place; it and the byte after it, when the block
    // has one, take the scalar path.
    auto before = static_cast<std::size_t>(std::countr_zero(found));
    read += before;
    write += before;
    std::size_t pair = end - read >= 2 ? 2 : 1;
    write += foldScalar({read, pair}, write);
    read += pair;
  }
  write += foldScalar({read, static_cast<std::size_t>(end - read)}, write);
  return static_cast<std::size_t>(write - shown);
#else
  return foldScalar(block, shown);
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
