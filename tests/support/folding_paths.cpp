/*
 * Lists the folding methods that can run here: the portable one first, SSE2 where VEK_USE_SSE2 is
 * set, the wider ones after a processor check.
 */
#include "support/folding_paths.h"

std::vector<FoldingPath> foldingPaths() {
  std::vector<FoldingPath> paths = {{"portable", &LineEndFolding::foldAndSumScalar}};
#if VEK_USE_SSE2
  paths.push_back({"SSE2", &LineEndFolding::foldAndSumSse2});
  if (LineEndFolding::hasAvx2()) {
    paths.push_back({"AVX2", &LineEndFolding::foldAndSumAvx2});
  }
  if (LineEndFolding::hasAvx512()) {
    paths.push_back({"AVX-512", &LineEndFolding::foldAndSumAvx512});
  }
#endif
  return paths;
}
