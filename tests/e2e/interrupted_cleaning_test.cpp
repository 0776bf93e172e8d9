// The cleaning of a large directory file killed or interrupted at many moments, from before it
// starts to after it has ended.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using std::chrono::microseconds;

constexpr std::uint32_t HEADER_COUNT = 600000; // about 50 MB

// The headers numbered from first, one after another, counting up or down.
Bytes directoryOf(std::uint32_t first, int step) {
  Bytes directory;
  for (std::uint32_t count = 0; count < HEADER_COUNT; ++count) {
    Bytes one = numbered(first + static_cast<std::uint32_t>(step) * count,
                         "a title of some length, as bulletins carry them");
    directory.insert(directory.end(), one.begin(), one.end());
  }
  return directory;
}

// What mkstemp makes of ".vek-XXXXXX".
bool isTemporaryName(const std::string& name) {
  return name.size() == 11 && name.starts_with(".vek-");
}

microseconds timeSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<microseconds>(std::chrono::steady_clock::now() - start);
}

// A large directory file in descending order, cleaned again and again from a file that keeps
// its old bytes.
class InterruptedCleaning : public testing::Test {
protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "what is checked is the replacing of the file, not memory use; a sanitized "
                    "run takes five times as long";
#endif
    oldFile = original.write("dir", old);
  }

  // A copy, not a hard link: the cleaning refuses a file with other names.
  VekRun runOnOldFile(std::optional<microseconds> killAfter, int signal = SIGKILL) {
    fs::remove(file);
    fs::copy_file(oldFile, file);
    return runVek({"-c", "dir"},
                  {.workingDirectory = dir.path(), .killAfter = killAfter, .killSignal = signal});
  }

  const Bytes old = directoryOf(HEADER_COUNT, -1);
  const Bytes cleaned = directoryOf(1, 1);
  TempDir original;
  fs::path oldFile;
  TempDir dir;
  fs::path file = dir.file("dir");
};

TEST_F(InterruptedCleaning, TheFileHoldsItsOldOrItsNewBytesWhereverTheRunIsKilled) {
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(runOnOldFile(std::nullopt).status, 0);
  microseconds wholeRun = timeSince(start);
  ASSERT_TRUE(readFile(file) == cleaned);

  // Kills spread from the start to half as long again as a whole run took.
  constexpr int KILLS = 12;
  std::string leftover; // one temporary file that a kill left, for the run after the kills
  for (int kill = 0; kill <= KILLS; ++kill) {
    microseconds delay = wholeRun * kill * 3 / (2 * KILLS);
    VekRun run = runOnOldFile(delay);
    Bytes left = readFile(file);
    ASSERT_TRUE(left == old || left == cleaned)
        << "killed after " << delay.count() << " us, status " << run.status;
    for (const std::string& name : fileNamesIn(dir.path())) {
      ASSERT_TRUE(name == "dir" || name == leftover || isTemporaryName(name)) << name;
      if (leftover.empty() && name != "dir") {
        leftover = name;
      } else if (name != "dir" && name != leftover) {
        fs::remove(dir.file(name));
      }
    }
  }
  EXPECT_TRUE(readFile(oldFile) == old);

  // The next run makes a temporary file of its own and leaves alone one that a killed run left,
  // since it may as well be another run's that is still writing.
  VekRun after = runOnOldFile(std::nullopt);
  EXPECT_EQ(after.status, 0);
  EXPECT_EQ(after.err, "");
  EXPECT_TRUE(readFile(file) == cleaned);
  std::vector<std::string> names = {"dir"};
  if (!leftover.empty()) {
    names.insert(names.begin(), leftover); // a dot sorts first
  }
  EXPECT_EQ(fileNamesIn(dir.path()), names);
}

// SIGTERM and SIGHUP, unlike SIGKILL, let the run remove its temporary file: whenever one lands,
// the folder holds the file alone, with its old or its new bytes.
TEST_F(InterruptedCleaning, AnInterruptedRunLeavesNothingBesideTheFile) {
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(runOnOldFile(std::nullopt, SIGTERM).status, 0);
  microseconds wholeRun = timeSince(start);

  constexpr int MOMENTS = 12;
  for (int moment = 0; moment <= MOMENTS; ++moment) {
    microseconds delay = wholeRun * moment * 3 / (2 * MOMENTS);
    int signal = moment % 2 == 0 ? SIGTERM : SIGHUP;
    VekRun run = runOnOldFile(delay, signal);
    Bytes left = readFile(file);
    EXPECT_TRUE(run.status == 0 || run.status == 128 + signal) << run.status;
    // A signal that lands after the rename still ends the run by it.
    EXPECT_TRUE(left == cleaned || (run.status != 0 && left == old))
        << "signal " << signal << " after " << delay.count() << " us, status " << run.status;
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"}) << delay.count() << " us";
  }
  EXPECT_TRUE(readFile(oldFile) == old);
}

} // namespace
