#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "report/report_stream.h"
#include "support/in_memory_run.h"

// Where an in-memory copy goes.
struct CopyPlan {
  bool copy = false;    // false: display mode
  bool refused = false; // the output cannot be opened (EACCES)
  std::size_t capacity = std::numeric_limits<std::size_t>::max(); // writes past it fail
};

// The report on file, run on memory streams through the same code as the vek binary.
// With failAfter, reads of the file fail with EIO once that many bytes have been read.
InMemoryRun reportInMemory(std::span<const unsigned char> file, ReportSwitches switches,
                           const CopyPlan& plan, std::optional<std::size_t> failAfter = {});

// The lines the report may write to standard error, as patterns for unexpectedLine.
const std::vector<std::string>& reportMessages();
