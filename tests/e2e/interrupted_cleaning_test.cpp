// The cleaning stopped by a signal at each of its steps, from its first read to the sync of the
// folder after the rename: a run that dies by the signal leaves the file with its old bytes, a
// run that ends with status 0 has replaced it. From the rename on, a signal the run catches no
// longer stops it. SIGKILL leaves the temporary file behind, which the next run leaves alone.
#include <gtest/gtest.h>

#include <csignal>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

using Names = std::vector<std::string>;

// The headers numbered from first, one after another, counting up or down.
Bytes directoryOf(std::uint32_t first, int step, std::uint32_t count) {
  Bytes directory;
  for (std::uint32_t made = 0; made < count; ++made) {
    Bytes one = numbered(first + static_cast<std::uint32_t>(step) * made, "a bulletin's title");
    directory.insert(directory.end(), one.begin(), one.end());
  }
  return directory;
}

// What mkstemp makes of ".vek-XXXXXX".
bool isTemporaryName(const std::string& name) {
  return name.size() == 11 && name.starts_with(".vek-");
}

// More than one block of reads and writes, and enough headers to be cleaned in parts on
// threads where the processors allow.
constexpr std::uint32_t HEADER_COUNTS[] = {20000, 300000};

enum class Stage { BEFORE_RENAME, AT_RENAME, AFTER_RENAME };

struct Moment {
  std::string call;
  std::string path; // relative to the folder of the file; empty: the folder itself
  Stage stage;
};

const Moment MOMENTS[] = {
    {"read", "dir", Stage::BEFORE_RENAME},     {"write", ".vek-*", Stage::BEFORE_RENAME},
    {"fsync", ".vek-*", Stage::BEFORE_RENAME}, {"close", ".vek-*", Stage::BEFORE_RENAME},
    {"rename", "dir", Stage::AT_RENAME},       {"fsync", "", Stage::AFTER_RENAME}};

TEST(InterruptedCleaning, ASignalAtAnyStepLeavesTheOldBytesOrEndsTheRunWithTheNew) {
  for (std::uint32_t count : HEADER_COUNTS) {
    const Bytes old = directoryOf(count, -1, count);
    const Bytes cleaned = directoryOf(1, 1, count);
    for (const Moment& moment : MOMENTS) {
      for (int signal : {SIGKILL, SIGTERM, SIGHUP}) {
        TempDir dir;
        dir.write("dir", old);
        std::string pattern = dir.path().string() + (moment.path.empty() ? "" : "/" + moment.path);
        VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(),
                                            .pause = IoPause{moment.call, pattern},
                                            .whileRunning = [&](RunningVek& vek) {
                                              ASSERT_TRUE(vek.waitForPause());
                                              vek.signal(signal);
                                              vek.resume();
                                            }});
        std::string where = std::to_string(count) + " headers, " + moment.call + " of '" +
                            moment.path + "', signal " + std::to_string(signal) + ", status " +
                            std::to_string(run.status);
        EXPECT_EQ(run.err, "") << where;
        Names names = fileNamesIn(dir.path());
        bool killed = signal == SIGKILL;
        if (moment.stage == Stage::AFTER_RENAME || (moment.stage == Stage::AT_RENAME && !killed)) {
          EXPECT_EQ(run.status, killed ? 128 + signal : 0) << where;
          EXPECT_TRUE(readFile(dir.file("dir")) == cleaned) << where;
          EXPECT_EQ(names, Names{"dir"}) << where;
          continue;
        }
        EXPECT_EQ(run.status, 128 + signal) << where;
        EXPECT_TRUE(readFile(dir.file("dir")) == old) << where;
        if (!killed || moment.call == "read") {
          EXPECT_EQ(names, Names{"dir"}) << where;
          continue;
        }
        // A killed run cannot remove its temporary file; the next run makes one of its own and
        // leaves that one alone, since it may as well be another run's that is still writing.
        ASSERT_EQ(names.size(), 2U) << where;
        EXPECT_TRUE(isTemporaryName(names[0])) << where << ": " << names[0];
        VekRun after = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
        EXPECT_EQ(after.status, 0) << where;
        EXPECT_EQ(after.err, "") << where;
        EXPECT_TRUE(readFile(dir.file("dir")) == cleaned) << where;
        EXPECT_EQ(fileNamesIn(dir.path()), names) << where;
      }
    }
  }
}

} // namespace
