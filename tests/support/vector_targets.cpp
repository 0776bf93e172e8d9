#include "support/vector_targets.h"

#ifndef VEK_SCALAR
#include <hwy/targets.h>
#endif

std::vector<VectorTarget> vectorTargets() {
  std::vector<VectorTarget> targets;
#ifndef VEK_SCALAR
  // A build for one instruction set calls it directly, whatever the library reports.
  if constexpr ((HWY_TARGETS & (HWY_TARGETS - 1)) == 0) {
    targets.push_back({HWY_TARGETS, hwy::TargetName(HWY_TARGETS)});
  } else {
    hwy::SetSupportedTargetsForTest(0);
    for (std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
      targets.push_back({target, hwy::TargetName(target)});
    }
  }
#endif
  return targets;
}

void useVectorTarget([[maybe_unused]] std::int64_t target) {
#ifndef VEK_SCALAR
  if constexpr ((HWY_TARGETS & (HWY_TARGETS - 1)) != 0) {
    hwy::SetSupportedTargetsForTest(target);
  }
#endif
}
