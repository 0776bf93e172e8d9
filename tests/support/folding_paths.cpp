/*
 * Lists the line-end paths open to this build and processor, and runs a chosen one under its own
 * instruction set.
 */
#include "support/folding_paths.h"

#include "support/vector_targets.h"

std::size_t FoldingPath::foldAndSum(LineEndFolding& folding, std::span<const unsigned char> block,
                                    unsigned char* shown, std::uint16_t& bodySum,
                                    bool strip) const {
  useVectorTarget(target);
  std::size_t count = (folding.*method)(block, shown, bodySum, strip);
  // The choice outlasts the call, so it is undone here lest a later path run under this target.
  useVectorTarget(0);
  return count;
}

std::vector<FoldingPath> foldingPaths() {
  std::vector<FoldingPath> paths = {{"portable", &LineEndFolding::foldAndSumScalar}};
#ifndef VEK_SCALAR
  for (const VectorTarget& target : vectorTargets()) {
    paths.push_back({target.name, &LineEndFolding::foldAndSumVector, target.bits});
  }
#endif
#if VEK_X86_64_KERNELS
  // Being compiled in is not enough: the processor must have these instructions too.
  if (LineEndFolding::hasAvx512()) {
    paths.push_back({"AVX-512 (BW, VBMI2)", &LineEndFolding::foldAndSumAvx512});
  }
#endif
  return paths;
}
