#include "support/report_in_memory.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>

#include "report/messages.h"
#include "support/memory_stream.h"

ReportInMemory reportInMemory(std::span<const unsigned char> file, ReportSwitches switches,
                              const CopyPlan& plan) {
  MemoryInput input(file);
  MemoryOutput out;
  MemoryOutput err;
  std::unique_ptr<MemoryOutput> output;
  OutputOpener openOutput = [&](const char* name) -> std::FILE* {
    if (plan.refused) {
      errno = EACCES;
      reportError(err.stream(), name);
      return nullptr;
    }
    output = std::make_unique<MemoryOutput>(plan.capacity);
    return output->handOver();
  };
  ReportInMemory run;
  run.status =
      reportStream(input.stream(), MEMORY_INPUT_NAME, plan.copy ? MEMORY_OUTPUT_NAME : nullptr,
                   switches, openOutput, {out.stream(), err.stream()});
  run.out = out.text();
  run.err = err.text();
  if (output) {
    run.written = output->text();
  }
  return run;
}

const std::vector<std::string>& reportMessages() {
  static const std::vector<std::string> messages = {
      std::string(MEMORY_INPUT_NAME) + ": no Pacsat File Header",
      std::string("Warning: ") + MEMORY_INPUT_NAME + ": header checksum error (%x)",
      std::string("Warning: ") + MEMORY_INPUT_NAME + ": body checksum error (%x)",
      std::string(MEMORY_OUTPUT_NAME) + ": " + std::strerror(EACCES),
      std::string(MEMORY_OUTPUT_NAME) + ": " + std::strerror(ENOSPC),
      std::string("Warning: write error in ") + MEMORY_OUTPUT_NAME + " (disk full?)",
  };
  return messages;
}

namespace {

bool matches(std::string_view line, std::string_view pattern) {
  std::size_t at = 0;
  for (std::size_t p = 0; p < pattern.size(); ++p) {
    if (pattern.substr(p, 2) == "%x") {
      for (int digit = 0; digit < 4; ++digit, ++at) {
        if (at == line.size() || !std::isxdigit(static_cast<unsigned char>(line[at])) ||
            std::isupper(static_cast<unsigned char>(line[at]))) {
          return false;
        }
      }
      ++p;
    } else if (at == line.size() || line[at++] != pattern[p]) {
      return false;
    }
  }
  return at == line.size();
}

} // namespace

std::optional<std::string> unexpectedLine(const std::string& text,
                                          const std::vector<std::string>& patterns) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      return text.substr(start); // every message ends its line
    }
    std::string_view line(text.data() + start, end - start);
    bool known = false;
    for (const std::string& pattern : patterns) {
      known = known || matches(line, pattern);
    }
    if (!known) {
      return std::string(line);
    }
    start = end + 1;
  }
  return std::nullopt;
}
