#include "report/line_end_folding.h"

#include <bit>

#include "header/vector_kernels.h"

#if VEK_USE_SSE2
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char LINE_FEED = '\n';

} // namespace

std::size_t LineEndFolding::foldScalar(std::span<const unsigned char> block, unsigned char* shown) {
  unsigned char* write = shown;
  for (unsigned char byte : block) {
    if (pendingCarriageReturn_) {
      pendingCarriageReturn_ = false;
      if (byte != LINE_FEED) {
        *write++ = CARRIAGE_RETURN;
      }
      *write++ = byte;
    } else if (byte == CARRIAGE_RETURN) {
      pendingCarriageReturn_ = true;
    } else {
      *write++ = byte;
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
  // write never runs more than one byte ahead of read, so a 16-byte store at write stays within
  // the room for block.size() + 1 bytes while 16 bytes are left to read.
  const __m128i carriageReturns = _mm_set1_epi8(static_cast<char>(CARRIAGE_RETURN));
  while (end - read >= 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(read));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(write), chunk);
    auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(chunk, carriageReturns)));
    if (found == 0) {
      read += 16;
      write += 16;
      continue;
    }
    // The bytes before the carriage return are already in place; the carriage return and the
    // byte after it, when the block has one, take the scalar path.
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
