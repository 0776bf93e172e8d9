// Damaged versions of one good file through every mode: every prefix and many single-byte
// changes. The full sweep runs in process on memory streams; a sample runs the binary too and
// must give exactly what the same code gave in process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "header/item_catalogue.h"
#include "main/modes.h"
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

// One way of running a mode. The binary gets arguments; the input is always MEMORY_INPUT_NAME
// and an output MEMORY_OUTPUT_NAME, so that its messages read as the in-process ones.
struct SweepMode {
  std::string name;
  std::vector<std::string> arguments; // empty: a fault that only the in-process run can stage
  std::function<InMemoryRun(const Bytes& file)> runInProcess;
  std::vector<int> statuses;
  std::vector<std::string> messages; // patterns of the lines on standard error
};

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
                   {},
                   copyWith({.copy = true, .capacity = 8}),
                   {STATUS_OK, STATUS_BAD_HEADER, STATUS_WRITE_FAILED},
                   reportMessages()});
  modes.push_back({"copy to an output that cannot be opened",
                   {},
                   copyWith({.copy = true, .refused = true}),
                   {STATUS_BAD_HEADER, STATUS_CANNOT_OPEN_OUTPUT},
                   reportMessages()});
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
  std::vector<Bytes> versions = damagedVersions(goodFile());
  for (const SweepMode& mode : sweepModes()) {
    for (const Bytes& version : versions) {
      InMemoryRun run = mode.runInProcess(version);
      bool known =
          std::find(mode.statuses.begin(), mode.statuses.end(), run.status) != mode.statuses.end();
      ASSERT_TRUE(known) << mode.name << " status " << run.status << " on " << hexOf(version);
      std::optional<std::string> stray = unexpectedLine(run.err, mode.messages);
      ASSERT_FALSE(stray) << mode.name << " wrote \"" << *stray << "\" on " << hexOf(version);
    }
  }
}

TEST(Sweep, TheBinaryGivesWhatTheSameCodeGivesInProcess) {
  std::vector<Bytes> versions = damagedVersions(goodFile());
  std::vector<SweepMode> modes = sweepModes();
  std::erase_if(modes, [](const SweepMode& mode) { return mode.arguments.empty(); });
  TempDir dir;
  fs::path output = dir.file(MEMORY_OUTPUT_NAME);
  // Every run of the binary is slow under the sanitizers, so a sample: versions at spread
  // positions, each through a few modes in turn.
  constexpr std::size_t VERSION_STEP = 23;
  constexpr std::size_t MODES_PER_VERSION = 3;
  std::size_t nextMode = 0;
  for (std::size_t index = 0; index < versions.size(); index += VERSION_STEP) {
    dir.write(MEMORY_INPUT_NAME, versions[index]);
    for (std::size_t count = 0; count < MODES_PER_VERSION; ++count) {
      const SweepMode& mode = modes[nextMode++ % modes.size()];
      fs::remove(output);
      VekRun run = runVek(mode.arguments, {.workingDirectory = dir.path(), .timeLimit = 10});
      InMemoryRun expected = mode.runInProcess(versions[index]);
      std::string where = mode.name + " on " + hexOf(versions[index]);
      ASSERT_EQ(run.status, expected.status) << where;
      EXPECT_EQ(run.out, expected.out) << where;
      EXPECT_EQ(run.err, expected.err) << where;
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
  auto labels = [&line](const ItemDef& row) {
    return line.starts_with(std::string(row.name) + ": ");
  };
  std::span<const ItemDef> known = knownItemDefs();
  return std::any_of(known.begin(), known.end(), labels) || labels(findItemDef(0));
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
