#pragma once

#include <optional>
#include <string>
#include <vector>

// What a mode run on memory streams left behind.
struct InMemoryRun {
  int status = -1;
  std::string out;
  std::string err;
  std::optional<std::string> written; // what reached the output file; none when never opened
};

// The first line of text that no pattern matches, "%x" in a pattern standing for four lowercase
// hex digits; none when every line matches. Text after the last line end counts as a line.
std::optional<std::string> unexpectedLine(const std::string& text,
                                          const std::vector<std::string>& patterns);
