#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "report/line_end_folding.h"

// One of the display's line-end paths, for holding each to the portable one.
struct FoldingPath {
  const char* name;
  std::size_t (LineEndFolding::*foldAndSum)(std::span<unsigned char> block, unsigned char* shown,
                                            std::uint16_t& bodySum, bool strip);
};

// Every path this build and processor can take, the portable one first.
std::vector<FoldingPath> foldingPaths();
