// Damaged versions of good files through every mode: every prefix and many single-byte changes
// of a header-plus-body file through the report and -t, and of a directory file through -d and
// -c. The full sweep runs in process on memory streams; a sample runs the binary too and must
// give exactly what the same code gave in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "files/exit_status.h"
#include "pfh/catalogue.h"
#include "support/cleaning_in_memory.h"
#include "support/listing_in_memory.h"
#include "support/report_in_memory.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

// A header with numbers, texts, a time and an unknown item, then a body with line ends.
Bytes goodFile() {
  Bytes body = bytesOf("Hi\r\nthere\r\r\n\xC1!\r");
  return concat({header({intItem(1, 0x1234, 4), textItem(2, "NAME    "), intItem(5, 0x2A000000, 4),
                         intItem(9, sum16(body), 2), item(0x0C, {1, 2}), textItem(0x22, "Title"),
                         intItem(0x19, 1, 1)}),
                 body});
}

// A few headers as a directory file holds them: two that share a number, one with a time, a
// source and a destination between them, then one numbered 0 and one without a number. Prefixes
// that end between headers are whole directory files.
Bytes goodDirectory() {
  return concat({header({intItem(1, 7, 4), textItem(34, "first")}),
                 header({intItem(1, 3, 4), intItem(18, 0x28000000, 4), textItem(16, "G0ABC"),
                         textItem(20, "ALL")}),
                 header({intItem(1, 7, 4), textItem(34, "second")}), header({intItem(1, 0, 4)}),
                 header({textItem(34, "no number")})});
}

// Every prefix, shortest first, then every byte changed in a few ways.
std::vector<Bytes> damagedVersions(const Bytes& good) {
  std::vector<Bytes> versions;
  for (std::size_t size = 0; size < good.size(); ++size) {
    versions.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
  }
  for (std::size_t at = 0; at < good.size(); ++at) {
    for (unsigned char change : {0xFF, 0x01, 0x80, 0x0A}) {
      Bytes version = good;
      version[at] ^= change;
      versions.push_back(version);
    }
    Bytes zeroed = good;
    zeroed[at] = 0;
    if (zeroed != good) {
      versions.push_back(zeroed);
    }
  }
  return versions;
}

// What is wrong with a run of a file beyond its status and messages; none when nothing is.
using RunProblem = std::function<std::optional<std::string>(const Bytes& file, const InMemoryRun&)>;

// One way of running a mode on the damaged versions of a good file. The binary gets arguments;
// the input is always MEMORY_INPUT_NAME and an output MEMORY_OUTPUT_NAME, so that its messages
// read as the in-process ones.
struct SweepMode {
  std::string name;
  Bytes good;
  std::vector<std::string> arguments; // empty: a fault that only the in-process run can stage
  std::function<InMemoryRun(const Bytes& file)> runInProcess;
  std::vector<int> statuses;
  std::vector<std::string> messages; // patterns of the lines on standard error
  RunProblem problem;                // may be empty
  bool rewritesInput = false;        // what it writes replaces the input file
};

// Listings must have the listing's shape, with a Hightime line only at the normal end of -d.
std::optional<std::string> listingProblem(const Bytes&, const InMemoryRun& run) {
  return listingShapeProblem(run.out, run.status == STATUS_OK);
}

std::vector<SweepMode> sweepModes() {
  struct Switches {
    std::vector<std::string> options;
    ReportSwitches switches;
  };
  const Switches switchSets[] = {
      {{}, {}},
      {{"-s"}, {.suppress = true}},
      {{"-h"}, {.headerOnly = true}},
      {{"-7"}, {.strip = true}},
      {{"-sh7"}, {.suppress = true, .headerOnly = true, .strip = true}},
  };
  std::vector<SweepMode> modes;
  for (bool copy : {false, true}) {
    for (const Switches& set : switchSets) {
      std::vector<std::string> arguments = set.options;
      arguments.push_back(MEMORY_INPUT_NAME);
      if (copy) {
        arguments.push_back(MEMORY_OUTPUT_NAME);
      }
      ReportSwitches switches = set.switches;
      modes.push_back({testing::PrintToString(arguments),
                       goodFile(),
                       arguments,
                       [switches, copy](const Bytes& file) {
                         return reportInMemory(file, switches, {.copy = copy});
                       },
                       {STATUS_OK, STATUS_BAD_HEADER},
                       reportMessages()});
    }
  }
  auto copyWith = [](CopyPlan plan) {
    return [plan](const Bytes& file) { return reportInMemory(file, {}, plan); };
  };
  modes.push_back({"copy to an output that fills up",
                   goodFile(),
                   {},
                   copyWith({.copy = true, .capacity = 8}),
                   {STATUS_OK, STATUS_BAD_HEADER, STATUS_WRITE_FAILED},
                   reportMessages()});
  modes.push_back({"copy to an output that cannot be opened",
                   goodFile(),
                   {},
                   copyWith({.copy = true, .refused = true}),
                   {STATUS_BAD_HEADER, STATUS_CANNOT_OPEN_OUTPUT},
                   reportMessages()});
  modes.push_back({"-t",
                   goodFile(),
                   {"-t", MEMORY_INPUT_NAME},
                   [](const Bytes& file) { return listFileInMemory(file); },
                   {STATUS_OK, 1},
                   listingMessages(),
                   listingProblem});
  modes.push_back({"-d",
                   goodDirectory(),
                   {"-d", MEMORY_INPUT_NAME},
                   [](const Bytes& file) { return listDirectoryInMemory(file); },
                   {STATUS_OK, STATUS_BAD_HEADER},
                   listingMessages(),
                   listingProblem});
  modes.push_back(
      {"-c",
       goodDirectory(),
       {"-c", MEMORY_INPUT_NAME},
       [](const Bytes& file) { return cleanInMemory(file); },
       {STATUS_OK, STATUS_BAD_HEADER},
       cleaningMessages(),
       [](const Bytes& file, const InMemoryRun& run) { return cleaningProblem(file, run); },
       true});
  return modes;
}

std::string hexOf(const Bytes& bytes) {
  std::string text;
  char digits[4];
  for (unsigned char byte : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", byte);
    text += digits;
  }
  return text;
}

TEST(Sweep, EveryDamagedFileGivesADocumentedStatusAndMessages) {
  for (const SweepMode& mode : sweepModes()) {
    for (const Bytes& version : damagedVersions(mode.good)) {
      InMemoryRun run = mode.runInProcess(version);
      bool known =
          std::find(mode.statuses.begin(), mode.statuses.end(), run.status) != mode.statuses.end();
      ASSERT_TRUE(known) << mode.name << " status " << run.status << " on " << hexOf(version);
      std::optional<std::string> stray = unexpectedLine(run.err, mode.messages);
      ASSERT_FALSE(stray) << mode.name << " wrote \"" << *stray << "\" on " << hexOf(version);
      std::optional<std::string> problem = mode.problem ? mode.problem(version, run) : std::nullopt;
      ASSERT_FALSE(problem) << mode.name << ": " << *problem << " on " << hexOf(version);
    }
  }
}

TEST(Sweep, TheBinaryGivesWhatTheSameCodeGivesInProcess) {
  std::vector<SweepMode> modes = sweepModes();
  std::erase_if(modes, [](const SweepMode& mode) { return mode.arguments.empty(); });
  TempDir dir;
  fs::path input = dir.file(MEMORY_INPUT_NAME);
  fs::path output = dir.file(MEMORY_OUTPUT_NAME);
  // Every run of the binary is slow under the sanitizers, so a sample: versions at spread
  // positions, each mode starting at another one, and every version that is rewritten.
  constexpr std::size_t VERSION_STEP = 67;
  for (std::size_t modeIndex = 0; modeIndex < modes.size(); ++modeIndex) {
    const SweepMode& mode = modes[modeIndex];
    std::vector<Bytes> versions = damagedVersions(mode.good);
    for (std::size_t index = 0; index < versions.size(); ++index) {
      const Bytes& version = versions[index];
      InMemoryRun expected = mode.runInProcess(version);
      bool rewritten = mode.rewritesInput && expected.written;
      if (index % VERSION_STEP != modeIndex * 7 % VERSION_STEP && !rewritten) {
        continue;
      }
      dir.write(MEMORY_INPUT_NAME, version);
      fs::remove(output);
      VekRun run = runVek(mode.arguments, {.workingDirectory = dir.path(), .timeLimit = 10});
      std::string where = mode.name + " on " + hexOf(version);
      ASSERT_EQ(run.status, expected.status) << where;
      EXPECT_EQ(run.out, expected.out) << where;
      EXPECT_EQ(run.err, expected.err) << where;
      if (mode.rewritesInput) {
        // Rewritten as in process, or left byte for byte as it was.
        Bytes left = readFile(input);
        EXPECT_EQ(std::string(left.begin(), left.end()),
                  expected.written.value_or(std::string(version.begin(), version.end())))
            << where;
        EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{MEMORY_INPUT_NAME}) << where;
        continue;
      }
      ASSERT_EQ(fs::exists(output), expected.written.has_value()) << where;
      if (expected.written) {
        Bytes written = readFile(output);
        EXPECT_EQ(std::string(written.begin(), written.end()), *expected.written) << where;
      }
    }
  }
}

// The body as the display shows it: each carriage return takes the next byte with it.
std::string displayed(const std::string& body) {
  std::string shown;
  for (std::size_t at = 0; at < body.size(); ++at) {
    if (body[at] == '\r' && at + 1 < body.size()) {
      ++at;
      shown += body[at] == '\n' ? "\n" : std::string("\r") + body[at];
    } else {
      shown += body[at];
    }
  }
  return shown;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// Whether the line is an item's: a catalogue name, a colon and a blank first.
bool isItemLine(const std::string& line) {
  auto labels = [&line](const pfh::ItemDef& row) {
    return line.starts_with(std::string(row.name) + ": ");
  };
  pfh::KnownItems known = pfh::knownItems();
  return std::any_of(known.begin(), known.end(), labels) || labels(pfh::findItemDef(0));
}

// Whether the lines of part come in whole in the same order.
bool isSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t next = 0;
  for (const std::string& line : whole) {
    next += next < part.size() && part[next] == line;
  }
  return next == part.size();
}

TEST(Sweep, TheReportsOfOneDamagedFileAgreeWithEachOther) {
  for (const Bytes& version : damagedVersions(goodFile())) {
    std::string where = hexOf(version);
    InMemoryRun headerOnly = reportInMemory(version, {.headerOnly = true}, {});
    InMemoryRun display = reportInMemory(version, {}, {});
    InMemoryRun copy = reportInMemory(version, {}, {.copy = true});
    InMemoryRun strippedCopy = reportInMemory(version, {.strip = true}, {.copy = true});
    InMemoryRun suppressed = reportInMemory(version, {.suppress = true, .headerOnly = true}, {});

    bool signature = version.size() >= 2 && version[0] == 0xAA && version[1] == 0x55;
    if (!signature) {
      for (const InMemoryRun* run : {&headerOnly, &display, &copy, &strippedCopy, &suppressed}) {
        EXPECT_EQ(run->status, STATUS_BAD_HEADER) << where;
        EXPECT_EQ(run->out, "") << where;
        EXPECT_FALSE(run->written) << where;
      }
      continue;
    }
    for (const InMemoryRun* run : {&headerOnly, &display, &copy, &strippedCopy, &suppressed}) {
      EXPECT_EQ(run->status, STATUS_OK) << where;
    }
    ASSERT_TRUE(copy.written && strippedCopy.written) << where;
    const std::string& body = *copy.written;
    ASSERT_LE(body.size(), version.size() - 2) << where;
    std::string fileEnd(version.end() - static_cast<std::ptrdiff_t>(body.size()), version.end());
    EXPECT_EQ(body, fileEnd) << "the copy is not the end of the file: " << where;
    std::string stripped = body;
    for (char& byte : stripped) {
      byte = static_cast<char>(byte & 0x7F);
    }
    EXPECT_EQ(*strippedCopy.written, stripped) << where;
    for (const std::string& line : linesOf(headerOnly.out)) {
      EXPECT_TRUE(isItemLine(line)) << line << " in the report of " << where;
    }
    EXPECT_EQ(copy.out, headerOnly.out) << where;
    EXPECT_EQ(display.out, headerOnly.out + "\n" + displayed(body)) << where;
    EXPECT_EQ(display.err, headerOnly.err) << where;
    EXPECT_EQ(copy.err, headerOnly.err) << where;
    EXPECT_TRUE(isSubsequence(linesOf(suppressed.out), linesOf(headerOnly.out))) << where;
    EXPECT_EQ(suppressed.err, headerOnly.err) << where;
  }
}

} // namespace
