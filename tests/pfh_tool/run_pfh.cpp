/*
 * Runs pfh through runVek by setting only the program, and prefixes each line of expected
 * messages; a final newline starts no further prefix.
 */
#include "pfh_tool/run_pfh.h"

VekRun runPfh(const std::vector<std::string>& arguments, RunOptions options) {
  options.program = PFH_BINARY;
  return runVek(arguments, options);
}

std::string messagesOf(const std::string& subcommand, const std::string& lines) {
  std::string prefixed;
  bool atLineStart = true;
  for (char c : lines) {
    if (atLineStart) {
      prefixed += "pfh " + subcommand + ": ";
    }
    prefixed.push_back(c);
    atLineStart = c == '\n';
  }
  return prefixed;
}
