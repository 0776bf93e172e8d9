#pragma once

#include <cstddef>

#include "pfh/cleaning.h"

namespace pfh {

// How a cleaning writes back a file with more headers than it holds entries for at once: seen
// only inside the library and by its own tests, so that no client comes to depend on it.
class CleaningRanges {
public:
  // How many ranges of numbers writeCleaned() gathers in turn, each by a walk of its own; 0 when
  // the kept headers are held all at once.
  static std::size_t of(const DirectoryCleaning& cleaning);
};

} // namespace pfh
