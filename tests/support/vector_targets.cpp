/*
 * With VEK_SCALAR defined, the list stays empty and choosing a target does nothing.
 */
#include "support/vector_targets.h"

#ifndef VEK_SCALAR
#include "vector/vector_target.h"
#endif

std::vector<VectorTarget> vectorTargets() {
  std::vector<VectorTarget> targets;
#ifndef VEK_SCALAR
  // Best first: a lower bit is a wider instruction set.
  for (std::int64_t left = pfh_private::supportedVectorTargets(); left != 0; left &= left - 1) {
    // Isolates the lowest set bit, which the loop's step then clears: 12 gives 4, then 8.
    std::int64_t target = left & -left;
    targets.push_back({target, pfh_private::vectorTargetName(target)});
  }
#endif
  return targets;
}

void useVectorTarget([[maybe_unused]] std::int64_t target) {
#ifndef VEK_SCALAR
  pfh_private::chooseVectorTarget(target);
#endif
}
