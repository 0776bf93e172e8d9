#pragma once

// Which instruction set the vector kernels take, by Highway's bit for it (HWY_AVX2, HWY_NEON...).
// The processor is asked once, at the first kernel call, by libpfh alone, and not by Highway's
// own library: only Highway's headers are used, since its library costs every run milliseconds
// at load and allocates before main. Not in a build with the portable paths only (VEK_SCALAR).
//
// The library's kernels (the body sum) and vek's (the display's fold) take the one choice made
// here: libpfh exports these functions in its private version node, PFH_PRIVATE
// (src/header/libpfh.map), which is no part of its ABI. They may change with any release, so vek
// depends on the very libpfh it was built with (its package on that version of libpfh2), and the
// ABI check and the symbols file leave the node out of the promise.

#include <cstdint>

#define PFH_PRIVATE_API __attribute__((visibility("default")))

namespace pfh_private {

// The instruction sets the library's kernels were built for that this processor runs: a set of
// Highway's bits, where a lower bit is a wider set.
PFH_PRIVATE_API std::int64_t supportedVectorTargets();
// Its name, e.g. "AVX2".
PFH_PRIVATE_API const char* vectorTargetName(std::int64_t target);
// Makes every kernel take target, one of supportedVectorTargets(), so that the tests can hold
// each to the portable twins; 0: the best again.
PFH_PRIVATE_API void chooseVectorTarget(std::int64_t target);
// The instruction set the kernels take: the best supported unless chooseVectorTarget said
// otherwise.
PFH_PRIVATE_API std::int64_t chosenVectorTarget();

} // namespace pfh_private

#undef PFH_PRIVATE_API
