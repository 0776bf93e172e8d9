/*
 * Folds line ends with plain scalar code and chooses the path each block takes. foldAndSum picks
 * the path; the vector kernels come back to foldAndSumScalar for bytes they leave, and it sums and
 * strips them before foldScalar folds them. The paths share pendingCarriageReturn_, so blocks must
 * come in order, with finish after the last.
 */
#include "report/line_end_folding.h"

#include <bit>
#include <cstring>

#include "files/block_sum.h"

namespace {

constexpr unsigned char CARRIAGE_RETURN = '\r';
constexpr unsigned char LINE_FEED = '\n';

} // namespace

std::size_t LineEndFolding::foldScalar(std::span<const unsigned char> block, unsigned char* shown) {
  const unsigned char* read = block.data();
  const unsigned char* const end = read + block.size();
  unsigned char* write = shown;
  while (read < end) {
    // The byte after a held carriage return is copied without being examined, so \r\r\n comes out
    // as all three bytes.
    if (pendingCarriageReturn_) {
      pendingCarriageReturn_ = false;
      // Both bytes may be written here: a block of 1 byte can give 2, hence the extra byte of room
      // in shown.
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

std::size_t LineEndFolding::foldAndSumScalar(std::span<const unsigned char> block,
                                             unsigned char* shown, std::uint16_t& bodySum,
                                             bool strip) {
  // The line ends are found among the bytes as shown, so a stripped 0x8D is a carriage return.
  if (strip && stripped_.size() < block.size()) {
    stripped_.resize(block.size());
  }
  // Summing comes before folding, so a dropped carriage return still counts in bodySum.
  return foldScalar(sumBodyBlock(block, stripped_.data(), bodySum, strip), shown);
}

std::size_t LineEndFolding::foldAndSum(std::span<const unsigned char> block, unsigned char* shown,
                                       std::uint16_t& bodySum, bool strip) {
#if VEK_X86_64_KERNELS
  if (hasAvx512()) {
    return foldAndSumAvx512(block, shown, bodySum, strip);
  }
#endif
#ifndef VEK_SCALAR
  return foldAndSumVector(block, shown, bodySum, strip);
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
