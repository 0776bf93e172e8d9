// The display's one pass over a block, built once for each instruction set the build targets
// (Highway's foreach_target includes this file again for each); the processor's best is chosen
// at the first call (vector/vector_target.h). Each chunk of 64 bytes is loaded, added to the body
// sum as it stands in the file and searched for carriage returns and line feeds (stripped under
// -7); the runs of bytes between its pairs' carriage returns are then copied out, stripped.
#ifndef VEK_SCALAR

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "report/line_end_folding_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "report/line_end_folding.h"
#include "vector/vector_kernels.h"

#ifndef VEK_LINE_END_CHUNKS
#define VEK_LINE_END_CHUNKS
namespace {

constexpr std::size_t CHUNK = 64; // bytes a step: one bit each in a 64-bit mask

// The 64 bits StoreMaskBits wrote for a chunk, bit i for byte i.
std::uint64_t chunkBits(const std::array<std::uint8_t, CHUNK / 8>& bytes) {
  std::uint64_t bits = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&bits, bytes.data(), sizeof bits);
  } else {
    for (std::size_t at = 0; at < bytes.size(); ++at) {
      bits |= std::uint64_t{bytes[at]} << (8 * at);
    }
  }
  return bits;
}

} // namespace
#endif

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The emulated targets gain nothing over the portable twin, memchr and memcpy.
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
std::size_t FoldLineEnds(LineEndFolding& folding, const unsigned char* block, std::size_t size,
                         unsigned char* shown, std::uint16_t& bodySum, bool strip) {
  return folding.foldAndSumScalar({block, size}, shown, bodySum, strip);
}
#else
// The bytes shown of v: with bit 7 cleared under -7.
template <bool kStrip, class D, class V> V Shown(D d, V v) {
  return kStrip ? hn::And(v, hn::Set(d, 0x7F)) : v;
}

// Folds the chunks of 64 bytes from read while 64 bytes more follow, up to the first with
// adjacent carriage returns; moves read past them and returns where the shown bytes end. Each
// chunk is decided with the byte after it, so that a carriage return at its end is folded with
// the chunk and none waits between chunks. The steps are the same for every chunk with up to two
// pairs (most chunks of text), so the processor has no branch to guess per pair.
template <bool kStrip>
unsigned char* FoldChunks(const unsigned char*& readFrom, const unsigned char* const end,
                          unsigned char* write, std::uint16_t& sum) {
  const hn::CappedTag<std::uint8_t, CHUNK> d; // a vector of the chunk
  const hn::Repartition<std::uint64_t, decltype(d)> lanesOf64;
  const std::size_t width = hn::Lanes(d);
  const auto carriageReturn = hn::Set(d, '\r');
  const auto lineFeed = hn::Set(d, '\n');
  const unsigned char keptBits = kStrip ? 0x7F : 0xFF;
  const unsigned char* read = readFrom;
  auto sums = hn::Zero(lanesOf64);
  // The copies below read up to 2 * CHUNK bytes from read and store as many from write, which
  // never runs more than one byte ahead of read: within the room for size + 1 bytes.
  while (static_cast<std::size_t>(end - read) >= 2 * CHUNK) {
    std::array<std::uint8_t, CHUNK / 8> carriageReturnBytes{};
    std::array<std::uint8_t, CHUNK / 8> lineFeedBytes{};
    auto chunkSums = hn::Zero(lanesOf64);
    for (std::size_t start = 0; start < CHUNK; start += width) {
      const auto raw = hn::LoadU(d, read + start);
      chunkSums = hn::Add(chunkSums, hn::SumsOf8(raw));
      const auto chunk = Shown<kStrip>(d, raw);
      hn::StoreMaskBits(d, hn::Eq(chunk, carriageReturn), &carriageReturnBytes[start / 8]);
      hn::StoreMaskBits(d, hn::Eq(chunk, lineFeed), &lineFeedBytes[start / 8]);
    }
    const unsigned char next = read[CHUNK] & keptBits;
    const std::uint64_t carriageReturns = chunkBits(carriageReturnBytes);
    // From the bits of where the chunk holds byte, bit i set where byte i + 1 is byte; the byte
    // after the chunk decides the last bit.
    const auto followedBy = [next](std::uint64_t bits, unsigned char byte) {
      return bits >> 1 | std::uint64_t{next == byte} << (CHUNK - 1);
    };
    const std::uint64_t carriageReturnsAfter = followedBy(carriageReturns, '\r');
    const std::uint64_t lineFeedsAfter = followedBy(chunkBits(lineFeedBytes), '\n');
    // Adjacent carriage returns pair with each other, not with a line feed: the caller's
    // portable path takes such a chunk.
    if ((carriageReturns & carriageReturnsAfter) != 0) {
      break;
    }
    sums = hn::Add(sums, chunkSums);
    // The runs between pairs' carriage returns, each copied as 64 bytes (the next run's copy
    // overwrites what lies beyond it). The loads are placed by the chunk's mask alone, not by
    // the last run's end; only the stores wait on that. Three copies take up to two pairs.
    std::uint64_t pairs = carriageReturns & lineFeedsAfter;
    std::size_t from = 0;
    const auto copyRun = [&] {
      const std::size_t to = std::countr_zero(pairs); // CHUNK: the chunk's last run
      for (std::size_t start = 0; start < CHUNK; start += width) {
        hn::StoreU(Shown<kStrip>(d, hn::LoadU(d, read + from + start)), d, write + start);
      }
      write += to - from;
      from = std::min(to + 1, CHUNK);
      pairs &= pairs - 1;
    };
    copyRun();
    copyRun();
    copyRun();
    while (from < CHUNK) {
      copyRun();
    }
    read += CHUNK;
  }
  sum = static_cast<std::uint16_t>(sum + hn::GetLane(hn::SumOfLanes(lanesOf64, sums)));
  readFrom = read;
  return write;
}

std::size_t FoldLineEnds(LineEndFolding& folding, const unsigned char* block, std::size_t size,
                         unsigned char* shown, std::uint16_t& bodySum, bool strip) {
  const unsigned char* read = block;
  const unsigned char* const end = block + size;
  unsigned char* write = shown;
  std::uint16_t sum = bodySum;
  // The first byte completes a carriage return carried from the last block.
  if (folding.holdsCarriageReturn() && read < end) {
    write += folding.foldAndSumScalar({read++, 1}, write, sum, strip);
  }
  while (true) {
    write =
        strip ? FoldChunks<true>(read, end, write, sum) : FoldChunks<false>(read, end, write, sum);
    if (static_cast<std::size_t>(end - read) < 2 * CHUNK) {
      break;
    }
    // A chunk with adjacent carriage returns, and the byte after it when one is left waiting.
    write += folding.foldAndSumScalar({read, CHUNK}, write, sum, strip);
    read += CHUNK;
    if (folding.holdsCarriageReturn()) {
      write += folding.foldAndSumScalar({read++, 1}, write, sum, strip);
    }
  }
  write +=
      folding.foldAndSumScalar({read, static_cast<std::size_t>(end - read)}, write, sum, strip);
  bodySum = sum;
  return static_cast<std::size_t>(write - shown);
}
#endif

} // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
VEK_EXPORT_KERNEL(FoldLineEnds);

std::size_t LineEndFolding::foldAndSumVector(std::span<const unsigned char> block,
                                             unsigned char* shown, std::uint16_t& bodySum,
                                             bool strip) {
  return VEK_DISPATCH(FoldLineEnds)(*this, block.data(), block.size(), shown, bodySum, strip);
}
#endif

#endif
