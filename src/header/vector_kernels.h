#pragma once

// Whether the fast kernels take their SSE2 paths: always on x86-64, where SSE2 is part of the
// baseline, unless the build forces the portable paths (VEK_SCALAR). Wider instructions would
// need a check at run time; no kernel uses them.
#if defined(__SSE2__) && !defined(VEK_SCALAR)
#define VEK_USE_SSE2 1
#else
#define VEK_USE_SSE2 0
#endif
