#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The names the in-memory runs give their input and their output in messages.
inline constexpr const char* MEMORY_INPUT_NAME = "f.pfh";
inline constexpr const char* MEMORY_OUTPUT_NAME = "out";

// What a mode run on memory streams left behind.
struct InMemoryRun {
  int status = -1;
  std::string out;
  std::string err;
  // What reached the output file, or the new contents of a cleaned file; none when never opened.
  std::optional<std::string> written;
  bool unchanged = false; // a cleaning found the file clean and would leave it as it stands
};

// The first line of text that no pattern matches, "%x" in a pattern standing for four lowercase
// hex digits; none when every line matches. Text after the last line end counts as a line.
std::optional<std::string> unexpectedLine(const std::string& text,
                                          const std::vector<std::string>& patterns);

// The bytes of a text, to run a mode on what an earlier run wrote.
inline std::span<const unsigned char> asBytes(const std::string& text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}
