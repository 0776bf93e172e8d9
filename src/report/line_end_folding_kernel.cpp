// The display's one pass over a block, built once for each instruction set the build targets
// (Highway's foreach_target includes this file again for each); the processor's best is chosen
// at the first call (vector/vector_target.h). Each chunk of up to 64 bytes is loaded once, added
// to the body sum as it stands in the file, stripped under -7 and folded. Each chunk is decided
// with the byte after it, so that a carriage return at its end is folded with the chunk and none
// waits between chunks.
#ifndef VEK_SCALAR

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "report/line_end_folding_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <array>
#include <cstddef>
#include <cstdint>

#include "report/line_end_folding.h"
#include "vector/vector_target.h"

#ifndef VEK_LINE_END_PLACES
#define VEK_LINE_END_PLACES
namespace {

// For each set of pairs' carriage returns among 8 bytes (bit i: byte i goes), the places of the
// bytes that stay, in order: one shuffle of 16 bytes drops them from both halves of a 16-byte
// block. A table of its own: Highway's 8-bit CompressStore copies its table to the stack on each
// call with GCC.
using KeptPlaces = std::array<std::array<std::uint8_t, 8>, 256>;
constexpr KeptPlaces KEPT_PLACES = [] {
  KeptPlaces places{};
  for (std::size_t dropped = 0; dropped < 256; ++dropped) {
    std::size_t kept = 0;
    for (std::uint8_t place = 0; place < 8; ++place) {
      if ((dropped >> place & 1) == 0) {
        places[dropped][kept++] = place;
      }
    }
  }
  return places;
}();

} // namespace
#endif

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The emulated targets gain nothing over the portable twin, memchr and memcpy.
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
std::size_t FoldLineEnds(LineEndFolding& folding, unsigned char* block, std::size_t size,
                         unsigned char* shown, std::uint16_t& bodySum, bool strip) {
  return folding.foldAndSumScalar({block, size}, shown, bodySum, strip);
}
#else
std::size_t FoldLineEnds(LineEndFolding& folding, unsigned char* block, std::size_t size,
                         unsigned char* shown, std::uint16_t& bodySum, bool strip) {
  const hn::CappedTag<std::uint8_t, 64> d; // a chunk: its mask bits fit in 64
  const hn::Full128<std::uint8_t> d16;     // a block of the shuffle
  const hn::Half<decltype(d16)> d8;
  const hn::Repartition<std::uint64_t, decltype(d)> lanesOf64;
  const std::size_t width = hn::Lanes(d);
  unsigned char* read = block;
  unsigned char* const end = block + size;
  unsigned char* write = shown;
  std::uint16_t sum = bodySum;
  // The first byte completes a carriage return carried from the last block.
  if (folding.holdsCarriageReturn() && read < end) {
    write += folding.foldAndSumScalar({read++, 1}, write, sum, strip);
  }
  const auto kept = hn::Set(d, strip ? 0x7F : 0xFF);
  const auto kept16 = hn::Set(d16, strip ? 0x7F : 0xFF);
  const auto carriageReturn = hn::Set(d, '\r');
  const auto lineFeed = hn::Set(d, '\n');
  const auto upperPlaces = hn::Set(d8, 8);
  auto sums = hn::Zero(lanesOf64);
  // write never runs more than one byte ahead of read, so a store of 16 bytes within the chunk
  // stays within the room for size + 1 bytes.
  while (static_cast<std::size_t>(end - read) > width) {
    const auto raw = hn::LoadU(d, read);
    const auto chunk = hn::And(raw, kept);
    const auto after = hn::And(hn::LoadU(d, read + 1), kept);
    const auto carriageReturns = hn::Eq(chunk, carriageReturn);
    // Adjacent carriage returns pair with each other, not with a line feed: the portable path
    // takes such a chunk, and the byte after it when a carriage return is left waiting.
    if (!hn::AllFalse(d, hn::And(carriageReturns, hn::Eq(after, carriageReturn)))) {
      write += folding.foldAndSumScalar({read, width}, write, sum, strip);
      read += width;
      if (folding.holdsCarriageReturn()) {
        write += folding.foldAndSumScalar({read++, 1}, write, sum, strip);
      }
      continue;
    }
    sums = hn::Add(sums, hn::SumsOf8(raw));
    if (hn::AllFalse(d, carriageReturns)) {
      hn::StoreU(chunk, d, write);
      read += width;
      write += width;
      continue;
    }
    std::array<std::uint8_t, 8> pairs{};
    hn::StoreMaskBits(d, hn::And(carriageReturns, hn::Eq(after, lineFeed)), pairs.data());
    for (std::size_t start = 0; start < width; start += 16) {
      std::uint8_t low = pairs[start / 8];
      std::uint8_t high = pairs[start / 8 + 1];
      const auto places =
          hn::Combine(d16, hn::Add(hn::LoadU(d8, KEPT_PLACES[high].data()), upperPlaces),
                      hn::LoadU(d8, KEPT_PLACES[low].data()));
      const auto folded =
          hn::TableLookupBytes(hn::And(hn::LoadU(d16, read + start), kept16), places);
      // The lower half's kept bytes, then the upper half's after them.
      std::size_t lowKept = 8 - hwy::PopCount(low);
      hn::StoreU(folded, d16, write);
      hn::StoreU(hn::UpperHalf(d8, folded), d8, write + lowKept);
      write += lowKept + 8 - hwy::PopCount(high);
    }
    read += width;
  }
  sum = static_cast<std::uint16_t>(sum + hn::GetLane(hn::SumOfLanes(lanesOf64, sums)));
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

std::size_t LineEndFolding::foldAndSumVector(std::span<unsigned char> block, unsigned char* shown,
                                             std::uint16_t& bodySum, bool strip) {
  return VEK_DISPATCH(FoldLineEnds)(*this, block.data(), block.size(), shown, bodySum, strip);
}
#endif

#endif
