#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "report/line_end_folding.h"

// One of the display's line-end paths, for holding each to the portable one.
struct FoldingPath {
  std::string name;
  std::size_t (LineEndFolding::*method)(std::span<const unsigned char> block, unsigned char* shown,
                                        std::uint16_t& bodySum, bool strip);
  std::int64_t target = 0; // the vector kernel's instruction set; 0: none chosen

  // Folds block with this path alone.
  std::size_t foldAndSum(LineEndFolding& folding, std::span<const unsigned char> block,
                         unsigned char* shown, std::uint16_t& bodySum, bool strip) const;
};

// Every path this build and processor can take, the portable one first: the vector kernel once
// for each instruction set it was built for that the processor runs.
std::vector<FoldingPath> foldingPaths();
