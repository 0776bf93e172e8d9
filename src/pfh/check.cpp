#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "files/exit_status.h"
#include "files/messages.h"
#include "header_file.h"
#include "json_output.h"
#include "pfh/items.h"
#include "subcommands.h"

namespace {

constexpr int STATUS_CHECK_FAILED = 1;

// One check of a file: what the header says and what the file shows, where they can be
// compared at all.
struct Check {
  Check(const char* jsonKey, const char* verboseLabel) : key(jsonKey), label(verboseLabel) {}

  const char* key;   // in JSON
  const char* label; // in the verbose lines
  bool made = false; // false: an earlier fault left nothing to compare
  bool passes = false;
  std::optional<std::uint64_t> expected; // as the header gives it; none without its item
  std::uint64_t computed = 0;            // as the file shows it
  bool compared = false;                 // expected and computed belong in the JSON
  std::string problem;                   // the line that says what failed
};

std::string hex4(std::uint64_t value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04x", static_cast<unsigned>(value & 0xFFFF));
  return text.data();
}

// Compares an item's value with what the file shows.
void compare(Check& check, std::optional<std::uint64_t> expected, std::uint64_t computed,
             const char* item, const std::string& problem) {
  check.made = true;
  check.compared = true;
  check.expected = expected;
  check.computed = computed;
  check.passes = expected == computed;
  if (!expected) {
    check.problem = std::string("no ") + item + " item";
  } else if (!check.passes) {
    check.problem = problem;
  }
}

std::array<Check, 6> checksOf(const HeaderFile& file) {
  std::array<Check, 6> checks = {
      Check("signature", "signature"),
      Check("wholeHeader", "whole header"),
      Check("headerChecksum", "header checksum"),
      Check("bodyOffset", "Body-offset"),
      Check("fileSize", "File-size"),
      Check("bodyChecksum", "body checksum"),
  };
  auto& [signature, whole, headerSum, offset, size, bodySum] = checks;
  signature.made = true;
  signature.passes = file.hasHeader();
  if (!signature.passes) {
    signature.problem = "no Pacsat File Header";
    return checks;
  }
  whole.made = true;
  whole.passes = file.whole();
  if (!whole.passes) {
    // Without its end the header has no length to compare and no body to sum.
    whole.problem = "the header is cut short: the file ends after " +
                    std::to_string(file.header.size()) + " bytes";
    return checks;
  }
  pfh::HeaderView header = file.view();
  std::optional<std::uint16_t> expectedSum = header.expectedSum();
  compare(headerSum, expectedSum, header.computedSum(), "Header-checksum",
          "Header-checksum is " + hex4(expectedSum.value_or(0)) + ", the header sums to " +
              hex4(header.computedSum()));
  std::optional<std::uint32_t> bodyOffset = pfh::bodyOffset(header);
  compare(offset, bodyOffset, header.length(), "Body-offset",
          "Body-offset is " + std::to_string(bodyOffset.value_or(0)) + ", the header holds " +
              std::to_string(header.length()) + " bytes");
  std::optional<std::uint32_t> fileSize = pfh::fileSize(header);
  compare(size, fileSize, file.fileLength(), "File-size",
          "File-size is " + std::to_string(fileSize.value_or(0)) + ", the file holds " +
              std::to_string(file.fileLength()) + " bytes");
  std::optional<std::uint16_t> expectedBody = header.bodyChecksum();
  compare(bodySum, expectedBody, file.bodySum, "Body-checksum",
          "Body-checksum is " + hex4(expectedBody.value_or(0)) + ", the body sums to " +
              hex4(file.bodySum));
  return checks;
}

Json checkJson(const Check& check) {
  if (!check.made) {
    return nullptr;
  }
  Json object = Json::object();
  if (check.compared) {
    object["expected"] = check.expected ? Json(*check.expected) : Json();
    object["computed"] = check.computed;
  }
  object["passes"] = check.passes;
  return object;
}

void printJson(const char* name, const std::array<Check, 6>& checks, bool passes, Console console) {
  Json object = fileJson(name);
  object["passes"] = passes;
  Json problems = Json::array();
  for (const Check& check : checks) {
    object[check.key] = checkJson(check);
    if (!check.problem.empty()) {
      problems.push_back(check.problem);
    }
  }
  object["problems"] = problems;
  printJsonLine(console.out, object);
}

void printLines(const char* name, const std::array<Check, 6>& checks, bool verbose,
                Console console) {
  for (const Check& check : checks) {
    if (!check.problem.empty()) {
      std::fprintf(console.out, "%s: %s\n", shownName(console.out, name).c_str(),
                   check.problem.c_str());
    } else if (verbose && check.made) {
      std::fprintf(console.out, "%s: %s passed\n", shownName(console.out, name).c_str(),
                   check.label);
    }
  }
}

int checkFile(const char* name, const Request& request, Console console) {
  int status = STATUS_OK;
  std::optional<HeaderFile> file = readNamedHeaderFile(name, request.json, console, status);
  if (!file) {
    return status;
  }
  std::array<Check, 6> checks = checksOf(*file);
  bool passes = std::all_of(checks.begin(), checks.end(),
                            [](const Check& check) { return check.problem.empty(); });
  if (request.json) {
    printJson(name, checks, passes, console);
  } else {
    printLines(name, checks, request.verbose, console);
  }
  return passes ? STATUS_OK : STATUS_CHECK_FAILED;
}

} // namespace

int checkCommand(const Request& request, Console console) {
  int status = STATUS_OK;
  for (const std::string& name : request.operands) {
    status = std::max(status, checkFile(name.c_str(), request, console));
  }
  return status;
}
