/*
 * Puts PFH_BINARY into its own copy of the options and leaves the run to runVek.
 */
#include "pfh_tool/run_pfh.h"

VekRun runPfh(const std::vector<std::string>& arguments, RunOptions options) {
  options.program = PFH_BINARY;
  return runVek(arguments, options);
}
