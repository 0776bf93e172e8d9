#pragma once

#include <string>
#include <vector>

#include "support/run_vek.h"

// Runs the built pfh with the arguments and waits for it; options as for vek.
VekRun runPfh(const std::vector<std::string>& arguments, RunOptions options = {});

// The messages of a pfh subcommand as they reach standard error: every line after "pfh
// subcommand: ".
std::string messagesOf(const std::string& subcommand, const std::string& lines);
