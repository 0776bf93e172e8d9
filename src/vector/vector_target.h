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
// The place of the chosen instruction set's kernel in a table of VEK_EXPORT_KERNEL
// (vector/vector_kernels.h).
std::size_t chosenKernelIndex();
