#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/report_stream.h"

// The names the in-memory report gives its input and its output in messages.
inline constexpr const char* MEMORY_INPUT_NAME = "f.pfh";
inline constexpr const char* MEMORY_OUTPUT_NAME = "out";

// Where an in-memory copy goes.
struct CopyPlan {
  bool copy = false;    // false: display mode
  bool refused = false; // the output cannot be opened (EACCES)
  std::size_t capacity = std::numeric_limits<std::size_t>::max(); // writes past it fail
};

struct ReportInMemory {
  int status = -1;
  std::string out;
  std::string err;
  std::optional<std::string> written; // what reached the output; none when it was never opened
};

// The report on file, run on memory streams through the same code as the vek binary.
ReportInMemory reportInMemory(std::span<const unsigned char> file, ReportSwitches switches,
                              const CopyPlan& plan);

// The message lines the report may write to standard error, with %x for four hex digits.
const std::vector<std::string>& reportMessages();

// The first line of text that no pattern matches; none when every line matches.
std::optional<std::string> unexpectedLine(const std::string& text,
                                          const std::vector<std::string>& patterns);
