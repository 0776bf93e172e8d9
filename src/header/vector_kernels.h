#pragma once

// Whether the build has the one kernel written for x86-64 alone, the display's fold with
// AVX-512's byte instructions (taken when the processor has them): on x86-64, unless the build
// forces the portable paths (VEK_SCALAR). The other kernels are written once with Highway.
#if defined(__x86_64__) && !defined(VEK_SCALAR)
#define VEK_X86_64_KERNELS 1
#else
#define VEK_X86_64_KERNELS 0
#endif
