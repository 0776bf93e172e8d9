/*
 * Reports which of six checks on a file's Pacsat header fail, as text lines or as one JSON object
 * for the file. The outcomes arrive ready made with the file that was read; the code here pairs
 * them with names and problem texts and hands them to one of two printers. An empty problem text
 * is what both printers take to mean that nothing failed. The exit status comes from the file
 * itself, not from what was printed, and the highest one over the operands is returned.
 */
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "files/exit_status.h"
#include "files/messages.h"
#include "header_file.h"
#include "json_output.h"
#include "subcommands.h"

namespace {

// One check of a file as the library made it, with how pfh names it and the line that says
// what failed.
struct Check {
  const char* key;   // in JSON
  const char* label; // in the verbose lines
  pfh::CheckedValue outcome;
  std::string problem;
};

// Keeps the low 16 bits and pads to four digits: 10 gives "000a". Four digits and the terminator
// fit the 8 bytes.
std::string hex4(std::uint64_t value) {
  std::array<char, 8> text{};
  std::snprintf(text.data(), text.size(), "%04x", static_cast<unsigned>(value & 0xFFFF));
  return text.data();
}

// The line for a failed comparison of an item's value with what the file shows.
std::string comparisonProblem(const pfh::CheckedValue& check, const char* item,
                              const std::string& problem) {
  // A check that was not made is no failure, so it gets no text either.
  if (!check.made || check.passes) {
    return "";
  }
  // A failure without an expected value is worded as a missing item, and the caller's text is
  // dropped.
  return check.expected ? problem : std::string("no ") + item + " item";
}

// Starts with empty problem texts and fills in those of the failed checks. A missing signature or
// a header cut short returns at once, so such a file gets one problem and no comparisons. The
// array's order is also the order of the printed lines and of the JSON problems.
std::array<Check, 6> checksOf(const HeaderFile& file) {
  std::array<Check, 6> checks = {
      Check{"signature", "signature", file.signature, ""},
      Check{"wholeHeader", "whole header", file.wholeHeader, ""},
      Check{"headerChecksum", "header checksum", file.headerChecksum, ""},
      Check{"bodyOffset", "Body-offset", file.bodyOffset, ""},
      Check{"fileSize", "File-size", file.fileSize, ""},
      Check{"bodyChecksum", "body checksum", file.bodyChecksum, ""},
  };
  // These names bind by position and by reference: moving an entry in the array without moving its
  // name here would put a problem text on the wrong check.
  auto& [signature, whole, headerSum, offset, size, bodySum] = checks;
  if (!file.signature.passes) {
    signature.problem = "no Pacsat File Header";
    return checks;
  }
  if (!file.wholeHeader.passes) {
    whole.problem = "the header is cut short: the file ends after " +
                    std::to_string(file.header.size()) + " bytes";
    return checks;
  }
  // The texts are built before comparisonProblem decides whether to use them, so an absent
  // expected value still needs some number. The 0 is never shown, since comparisonProblem does not
  // return the text in that case.
  auto expected = [](const pfh::CheckedValue& check) { return check.expected.value_or(0); };
  headerSum.problem =
      comparisonProblem(file.headerChecksum, "Header-checksum",
                        "Header-checksum is " + hex4(expected(file.headerChecksum)) +
                            ", the header sums to " + hex4(file.headerChecksum.computed));
  offset.problem = comparisonProblem(file.bodyOffset, "Body-offset",
                                     "Body-offset is " + std::to_string(expected(file.bodyOffset)) +
                                         ", the header holds " +
                                         std::to_string(file.bodyOffset.computed) + " bytes");
  size.problem = comparisonProblem(file.fileSize, "File-size",
                                   "File-size is " + std::to_string(expected(file.fileSize)) +
                                       ", the file holds " +
                                       std::to_string(file.fileSize.computed) + " bytes");
  bodySum.problem = comparisonProblem(file.bodyChecksum, "Body-checksum",
                                      "Body-checksum is " + hex4(expected(file.bodyChecksum)) +
                                          ", the body sums to " + hex4(file.bodyChecksum.computed));
  return checks;
}

// Gives null for a check not made, which tells it from a failed one. The two values appear where a
// comparison took place, with a null expected value when there was none to compare with.
Json checkJson(const pfh::CheckedValue& check) {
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
  Json object = kindJson("check", name);
  object["passes"] = passes;
  Json problems = Json::array();
  for (const Check& check : checks) {
    object[check.key] = checkJson(check.outcome);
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
    // A made check without a problem text is printed as passed when verbose, so a failing outcome
    // must have been given its text in checksOf.
    if (!check.problem.empty()) {
      std::fprintf(console.out, "%s: %s\n", shownName(console.out, name).c_str(),
                   check.problem.c_str());
    } else if (verbose && check.outcome.made) {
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
  // JSON is written even with --quiet, which silences the text lines alone.
  if (request.json) {
    printJson(name, checks, file->passes(), console);
  } else if (!request.quiet) {
    printLines(name, checks, request.verbose, console);
  }
  return statusOf(*file);
}

} // namespace

int checkCommand(const Request& request, Console console) {
  int status = STATUS_OK;
  for (const std::string& name : request.operands) {
    // The highest status is kept, so a later file that passes does not hide a failure: 3 and then
    // 0 gives 3. The loop goes on after a failure.
    status = std::max(status, checkFile(name.c_str(), request, console));
  }
  return status;
}
