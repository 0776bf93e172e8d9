#pragma once

// Which instruction set the vector kernels take, by Highway's bit for it (HWY_AVX2, HWY_NEON...).
// The processor is asked here, once, at the first kernel call, and not by Highway's own library:
// only Highway's headers are used, since its library costs every run milliseconds at load and
// allocates before main. Not in a build with the portable paths only (VEK_SCALAR).

#include <cstddef>
#include <cstdint>

// The instruction sets the kernels were built for that this processor runs: a set of Highway's
// bits, where a lower bit is a wider set.
std::int64_t supportedVectorTargets();
// Its name, e.g. "AVX2".
const char* vectorTargetName(std::int64_t target);
// Makes the kernels take target, one of supportedVectorTargets(), so that the tests can hold
// each to the portable twins; 0: the best again.
void chooseVectorTarget(std::int64_t target);
// The place of the chosen instruction set's kernel in a table of VEK_EXPORT_KERNEL.
std::size_t chosenKernelIndex();

// After Highway's headers, where HWY_EXPORT would stand: a table of KERNEL built for each
// instruction set, laid out as Highway's own but without its first entry, which would ask
// Highway's library for the processor's.
#define VEK_EXPORT_KERNEL(KERNEL)                                                                  \
  static decltype(&HWY_STATIC_DISPATCH(KERNEL)) const KERNEL##ForEachTarget[] = {                  \
      HWY_CHOOSE_TARGET_LIST(KERNEL), HWY_CHOOSE_FALLBACK(KERNEL)}
// The chosen instruction set's KERNEL, to be called.
#define VEK_DISPATCH(KERNEL) (*KERNEL##ForEachTarget[chosenKernelIndex()])
