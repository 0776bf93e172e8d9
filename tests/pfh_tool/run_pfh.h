#pragma once

#include <string>
#include <vector>

#include "support/run_vek.h"

// Runs the built pfh with the arguments and waits for it; options as for vek.
VekRun runPfh(const std::vector<std::string>& arguments, RunOptions options = {});
