#pragma once

// The table of a kernel built for each instruction set, in a file of kernels after Highway's
// headers, where HWY_EXPORT would stand. Each of Highway's targets puts a kernel in its own
// namespace (N_AVX2, N_NEON...); the table holds those built, best first (Highway's lower bits),
// so that a kernel's place follows from the chosen target's bit alone.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "vector/vector_target.h"

// The targets below are those of Highway 1.0; the assertion in VEK_EXPORT_KERNEL also fails
// when a target built here is missing from them.
static_assert(HWY_MAJOR == 1 && HWY_MINOR == 0, "the kernel tables list Highway 1.0's targets");

#if HWY_TARGETS & HWY_AVX3_DL
#define VEK_KERNEL_FOR_AVX3_DL(KERNEL) &N_AVX3_DL::KERNEL,
#else
#define VEK_KERNEL_FOR_AVX3_DL(KERNEL)
#endif
#if HWY_TARGETS & HWY_AVX3
#define VEK_KERNEL_FOR_AVX3(KERNEL) &N_AVX3::KERNEL,
#else
#define VEK_KERNEL_FOR_AVX3(KERNEL)
#endif
#if HWY_TARGETS & HWY_AVX2
#define VEK_KERNEL_FOR_AVX2(KERNEL) &N_AVX2::KERNEL,
#else
#define VEK_KERNEL_FOR_AVX2(KERNEL)
#endif
#if HWY_TARGETS & HWY_SSE4
#define VEK_KERNEL_FOR_SSE4(KERNEL) &N_SSE4::KERNEL,
#else
#define VEK_KERNEL_FOR_SSE4(KERNEL)
#endif
#if HWY_TARGETS & HWY_SSSE3
#define VEK_KERNEL_FOR_SSSE3(KERNEL) &N_SSSE3::KERNEL,
#else
#define VEK_KERNEL_FOR_SSSE3(KERNEL)
#endif
#if HWY_TARGETS & HWY_SVE2_128
#define VEK_KERNEL_FOR_SVE2_128(KERNEL) &N_SVE2_128::KERNEL,
#else
#define VEK_KERNEL_FOR_SVE2_128(KERNEL)
#endif
#if HWY_TARGETS & HWY_SVE_256
#define VEK_KERNEL_FOR_SVE_256(KERNEL) &N_SVE_256::KERNEL,
#else
#define VEK_KERNEL_FOR_SVE_256(KERNEL)
#endif
#if HWY_TARGETS & HWY_SVE2
#define VEK_KERNEL_FOR_SVE2(KERNEL) &N_SVE2::KERNEL,
#else
#define VEK_KERNEL_FOR_SVE2(KERNEL)
#endif
#if HWY_TARGETS & HWY_SVE
#define VEK_KERNEL_FOR_SVE(KERNEL) &N_SVE::KERNEL,
#else
#define VEK_KERNEL_FOR_SVE(KERNEL)
#endif
#if HWY_TARGETS & HWY_NEON
#define VEK_KERNEL_FOR_NEON(KERNEL) &N_NEON::KERNEL,
#else
#define VEK_KERNEL_FOR_NEON(KERNEL)
#endif
#if HWY_TARGETS & HWY_EMU128
#define VEK_KERNEL_FOR_EMU128(KERNEL) &N_EMU128::KERNEL,
#else
#define VEK_KERNEL_FOR_EMU128(KERNEL)
#endif
#if HWY_TARGETS & HWY_SCALAR
#define VEK_KERNEL_FOR_SCALAR(KERNEL) &N_SCALAR::KERNEL,
#else
#define VEK_KERNEL_FOR_SCALAR(KERNEL)
#endif

#define VEK_EXPORT_KERNEL(KERNEL)                                                                  \
  static decltype(&HWY_STATIC_DISPATCH(KERNEL)) const KERNEL##ForEachTarget[] = {                  \
      VEK_KERNEL_FOR_AVX3_DL(KERNEL) VEK_KERNEL_FOR_AVX3(KERNEL) VEK_KERNEL_FOR_AVX2(KERNEL)       \
          VEK_KERNEL_FOR_SSE4(KERNEL) VEK_KERNEL_FOR_SSSE3(KERNEL) VEK_KERNEL_FOR_SVE2_128(KERNEL) \
              VEK_KERNEL_FOR_SVE_256(KERNEL) VEK_KERNEL_FOR_SVE2(KERNEL)                           \
                  VEK_KERNEL_FOR_SVE(KERNEL) VEK_KERNEL_FOR_NEON(KERNEL)                           \
                      VEK_KERNEL_FOR_EMU128(KERNEL) VEK_KERNEL_FOR_SCALAR(KERNEL)};                \
  static_assert(std::size(KERNEL##ForEachTarget) == static_cast<std::size_t>(std::popcount(        \
                                                        static_cast<std::uint64_t>(HWY_TARGETS))), \
                "a target Highway builds has no place in the kernel table")
// The place of the chosen instruction set's kernel in a table of VEK_EXPORT_KERNEL: as many
// places as the better targets built. libpfh and vek are built together, with the same targets,
// so the library's choice has its place in the tables of both.
inline std::size_t chosenKernelIndex() {
  const std::int64_t target = pfh_private::chosenVectorTarget();
  return static_cast<std::size_t>(
      std::popcount(static_cast<std::uint64_t>(HWY_TARGETS & (target - 1))));
}

// The chosen instruction set's KERNEL, to be called.
#define VEK_DISPATCH(KERNEL) (*KERNEL##ForEachTarget[chosenKernelIndex()])
