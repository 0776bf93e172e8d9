// The body sum, and the sum with bit 7 cleared, built once for each instruction set the build
// targets (Highway's foreach_target includes this file again for each); the processor's best is
// chosen at the first call (vector/vector_target.h).
#ifndef VEK_SCALAR

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "header/body_checksum_kernel.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include "header/body_checksum.h"
#include "vector/vector_kernels.h"

HWY_BEFORE_NAMESPACE();
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The emulated targets gain nothing over the portable twins, which the compiler vectorizes.
#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
std::uint16_t SumBodyBytes(const unsigned char* bytes, std::size_t size, std::uint16_t sum) {
  return sumBytesScalar({bytes, size}, sum);
}
std::uint16_t SumAndStripBody(const unsigned char* bytes, std::size_t size, unsigned char* stripped,
                              std::uint16_t sum) {
  return sumAndStripScalar({bytes, size}, stripped, sum);
}
#else
// SumsOf8 adds eight bytes into each 64-bit lane, exact for any block length; the lanes are
// folded into the 16-bit sum at the end. The last bytes short of a vector are taken with the
// vector that ends with them, its bytes already summed counted as zero, so that a short block
// such as a header costs no byte-by-byte tail; a block shorter than a vector goes to the twin.
template <bool STRIP>
std::uint16_t sumWith(const unsigned char* bytes, std::size_t size, unsigned char* stripped,
                      std::uint16_t sum) {
  const hn::ScalableTag<std::uint8_t> d;
  const hn::Repartition<std::uint64_t, decltype(d)> lanesOf64;
  const std::size_t width = hn::Lanes(d);
  if (size < width) {
    if constexpr (STRIP) {
      return sumAndStripScalar({bytes, size}, stripped, sum);
    } else {
      return sumBytesScalar({bytes, size}, sum);
    }
  }
  const auto low7 = hn::Set(d, 0x7F);
  auto sums = hn::Zero(lanesOf64);
  std::size_t at = 0;
  for (; size - at >= width; at += width) {
    const auto chunk = hn::LoadU(d, bytes + at);
    sums = hn::Add(sums, hn::SumsOf8(chunk));
    if constexpr (STRIP) {
      hn::StoreU(hn::And(chunk, low7), d, stripped + at);
    }
  }
  if (at != size) {
    const std::size_t last = size - width;
    const auto chunk = hn::LoadU(d, bytes + last);
    sums =
        hn::Add(sums, hn::SumsOf8(hn::IfThenZeroElse(hn::FirstN(d, width - (size - at)), chunk)));
    if constexpr (STRIP) {
      // Stores again, stripped, bytes stripped before: the same bytes, even where stripped is
      // bytes itself.
      hn::StoreU(hn::And(chunk, low7), d, stripped + last);
    }
  }
  return static_cast<std::uint16_t>(sum + hn::GetLane(hn::SumOfLanes(lanesOf64, sums)));
}

std::uint16_t SumBodyBytes(const unsigned char* bytes, std::size_t size, std::uint16_t sum) {
  return sumWith<false>(bytes, size, nullptr, sum);
}
std::uint16_t SumAndStripBody(const unsigned char* bytes, std::size_t size, unsigned char* stripped,
                              std::uint16_t sum) {
  return sumWith<true>(bytes, size, stripped, sum);
}
#endif

} // namespace HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
VEK_EXPORT_KERNEL(SumBodyBytes);
VEK_EXPORT_KERNEL(SumAndStripBody);

std::uint16_t sumBytes(std::span<const unsigned char> bytes, std::uint16_t sum) {
  return VEK_DISPATCH(SumBodyBytes)(bytes.data(), bytes.size(), sum);
}

std::uint16_t sumAndStrip(std::span<const unsigned char> block, unsigned char* stripped,
                          std::uint16_t sum) {
  return VEK_DISPATCH(SumAndStripBody)(block.data(), block.size(), stripped, sum);
}
#endif

#endif
