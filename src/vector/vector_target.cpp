// The processor's instruction sets, asked the way each system tells them: what each of Highway's
// targets is compiled for (its HWY_TARGET_STR) must all be there before that target is taken.
#ifndef VEK_SCALAR

#include "vector/vector_target.h"

#include <hwy/targets.h>

#include <atomic>

#if HWY_ARCH_X86
#include <cpuid.h>
#elif HWY_ARCH_ARM
#include <sys/auxv.h>
#endif

namespace {

std::int64_t askProcessor() {
  // The portable targets, and the one the whole build assumes, run everywhere it runs.
  std::int64_t targets = HWY_EMU128 | HWY_SCALAR | HWY_STATIC_TARGET;
#if HWY_ARCH_X86
  __builtin_cpu_init();
  // The compiler's checks also ask the system whether it saves the wider registers.
  bool ssse3 = __builtin_cpu_supports("sse2") != 0 && __builtin_cpu_supports("ssse3") != 0;
  bool sse4 = ssse3 && __builtin_cpu_supports("sse4.1") != 0 &&
              __builtin_cpu_supports("sse4.2") != 0 && __builtin_cpu_supports("pclmul") != 0 &&
              __builtin_cpu_supports("aes") != 0;
  // F16C has no name in clang's check, so CPUID is asked directly.
  unsigned int eax = 0;
  unsigned int ebx = 0;
  unsigned int ecx = 0;
  unsigned int edx = 0;
  bool f16c = __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
  bool avx2 = sse4 && __builtin_cpu_supports("avx") != 0 && __builtin_cpu_supports("avx2") != 0 &&
              __builtin_cpu_supports("bmi") != 0 && __builtin_cpu_supports("bmi2") != 0 &&
              __builtin_cpu_supports("fma") != 0 && f16c;
  bool avx3 = avx2 && __builtin_cpu_supports("avx512f") != 0 &&
              __builtin_cpu_supports("avx512vl") != 0 && __builtin_cpu_supports("avx512dq") != 0 &&
              __builtin_cpu_supports("avx512bw") != 0;
  targets |= (ssse3 ? HWY_SSSE3 : 0) | (sse4 ? HWY_SSE4 : 0) | (avx2 ? HWY_AVX2 : 0) |
             (avx3 ? HWY_AVX3 : 0);
#elif HWY_ARCH_ARM_A64
  targets |= HWY_NEON;
  unsigned long hardware = getauxval(AT_HWCAP);
  unsigned long hardware2 = getauxval(AT_HWCAP2);
  if ((hardware & HWCAP_SVE) != 0) {
    targets |= HWY_SVE;
  }
  if ((hardware2 & HWCAP2_SVE2) != 0 && (hardware2 & HWCAP2_SVEAES) != 0) {
    targets |= HWY_SVE2;
  }
#elif HWY_ARCH_ARM_V7
  constexpr unsigned long NEON_AND_VFP_V4 = HWCAP_ARM_NEON | HWCAP_ARM_VFPv4;
  if ((getauxval(AT_HWCAP) & NEON_AND_VFP_V4) == NEON_AND_VFP_V4) {
    targets |= HWY_NEON;
  }
#endif
  return targets & HWY_TARGETS;
}

// The chosen target's bit, worked out at the first call and again when a test chooses: a
// header's sum asks for it once a header. 0: not chosen yet.
std::atomic<std::int64_t> chosen{0};

} // namespace

namespace pfh_private {

std::int64_t supportedVectorTargets() {
  static const std::int64_t supported = askProcessor();
  return supported;
}

const char* vectorTargetName(std::int64_t target) {
  return hwy::TargetName(target);
}

void chooseVectorTarget(std::int64_t target) {
  chosen.store(target, std::memory_order_relaxed);
}

std::int64_t chosenVectorTarget() {
  std::int64_t target = chosen.load(std::memory_order_relaxed);
  if (target == 0) {
    target = supportedVectorTargets() & -supportedVectorTargets();
    chosen.store(target, std::memory_order_relaxed);
  }
  return target;
}

} // namespace pfh_private

#endif
