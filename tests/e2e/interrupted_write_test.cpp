// The copy, -a and -c stopped by SIGINT, SIGTERM, SIGHUP, SIGQUIT or SIGPIPE before the rename:
// the target as it was, nothing beside it, and a death by the signal itself. From the rename on,
// the run ends with its own status; signals the caller blocked or ignored stay so.
#include <gtest/gtest.h>

#include <csignal>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Numbers the headers from count down to 1, so count 3 gives 3, 2, 1. The descending order is what
// gives -c something to rewrite, and a count of 0 gives no bytes.
Bytes descendingDirectory(std::uint32_t count) {
  Bytes made;
  for (std::uint32_t number = count; number > 0; --number) {
    Bytes one = header({intItem(1, number, 4), textItem(34, "a title")});
    made.insert(made.end(), one.begin(), one.end());
  }
  return made;
}

TEST(InterruptedWrites, CtrlCAtTheFirstPromptLeavesTheOutputAsItWas) {
  TempDir dir;
  dir.write("data", bytesOf("a body"));
  dir.write("out.pfh", OLDER_FILE);
  VekRun run = runVek({"-a", "data", "out.pfh"},
                      {.workingDirectory = dir.path(), .whileRunning = [](RunningVek& vek) {
                         // The wait ties the signal to a known point: sent earlier, it could end
                         // the run before anything was printed. A failed ASSERT leaves only this
                         // lambda, so the signal is then not sent and the checks below still run.
                         ASSERT_TRUE(vek.waitForOutput("File-type: "));
                         vek.signal(SIGINT);
                       }});
  EXPECT_EQ(run.status, 128 + SIGINT);
  // One prompt and no second shows that the signal ended the run while it waited for the first
  // answer.
  EXPECT_EQ(run.out, "File-type: ");
  EXPECT_EQ(readFile(dir.file("out.pfh")), OLDER_FILE);
  EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"}));
}

TEST(InterruptedWrites, ASignalWhileTheNewFileIsMadeRemovesIt) {
  struct Mode {
    std::vector<std::string> arguments;
    std::string target;
    // False for the copy, which makes no sync call to pause at.
    bool synced; // the new file is synced before the rename
  };
  const Mode modes[] = {{{"-s", "body.pfh", "out.pfh"}, "out.pfh", false},
                        {{"-a", "data", "out.pfh"}, "out.pfh", true},
                        {{"-c", "dir"}, "dir", true}};
  // The first write of the new file, its sync, its close.
  const std::string moments[] = {"write", "fsync", "close"};
  const int signals[] = {SIGTERM, SIGHUP, SIGINT};
  // Each run starts from a fresh folder, so no run sees what another left: 2 moments by 3 signals
  // for the copy and 3 by 3 for both -a and -c, 24 runs in all.
  for (const Mode& mode : modes) {
    for (const std::string& moment : moments) {
      // Without this skip the copy would never reach the pause, and waitForPause would have
      // nothing to wait for.
      if (!mode.synced && moment == "fsync") {
        continue;
      }
      for (int signal : signals) {
        TempDir dir;
        dir.write("data", Bytes(3 << 20, 'd'));
        dir.write("body.pfh", concat({header({}), Bytes(3 << 20, 'b')})); // no item is shown
        dir.write("out.pfh", OLDER_FILE);
        dir.write("dir", descendingDirectory(20000));
        // Taken once all the inputs stand, so the comparison after the run finds a leftover
        // temporary file whatever its name.
        Names before = fileNamesIn(dir.path());
        // Read through mode.target because -c has no separate output: the file it reads is also
        // the one it replaces.
        Bytes old = readFile(dir.file(mode.target));
        // All modes get the same options, though only -a asks questions; the empty answers carry
        // it past its prompts to the writing. The pause pattern matches the temporary file's name,
        // not the target's.
        VekRun run = runVek(mode.arguments, {.workingDirectory = dir.path(),
                                             .input = NINE_EMPTY_ANSWERS,
                                             .pause = IoPause{moment, "*/.vek-*"},
                                             .whileRunning = [&](RunningVek& vek) {
                                               ASSERT_TRUE(vek.waitForPause());
                                               // The signal has to go out while vek is held at the
                                               // call. If resume came first, the run could get to
                                               // the rename before the signal and end with status
                                               // 0.
                                               vek.signal(signal);
                                               vek.resume();
                                             }});
        std::string where = mode.target + " at " + moment + ", signal " + std::to_string(signal);
        // With the usual Linux numbers this is 143 for SIGTERM, 129 for SIGHUP and 130 for SIGINT.
        EXPECT_EQ(run.status, 128 + signal) << where;
        EXPECT_EQ(run.err, "") << where;
        EXPECT_TRUE(readFile(dir.file(mode.target)) == old) << where;
        EXPECT_EQ(fileNamesIn(dir.path()), before) << where;
      }
    }
  }
}

TEST(InterruptedWrites, EveryInterruptingSignalAtAPromptRemovesTheTemporaryFile) {
  // SIGINT has its own test above. SIGPIPE is sent directly here, while the next test lets a real
  // write to a closed pipe raise it.
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    TempDir dir;
    dir.write("data", bytesOf("a body"));
    dir.write("out.pfh", OLDER_FILE);
    VekRun run = runVek({"-a", "data", "out.pfh"},
                        {.workingDirectory = dir.path(), .whileRunning = [&](RunningVek& vek) {
                           ASSERT_TRUE(vek.waitForOutput("File-type: "));
                           vek.signal(signal);
                         }});
    EXPECT_EQ(run.status, 128 + signal) << signal;
    EXPECT_EQ(readFile(dir.file("out.pfh")), OLDER_FILE) << signal;
    EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"})) << signal;
  }
}

TEST(InterruptedWrites, APromptToAClosedPipeEndsTheRunWithNothingLeft) {
  TempDir dir;
  dir.write("data", bytesOf("a body"));
  // No out.pfh is written beforehand, so data must be the only name left. With the reader gone,
  // the first prompt itself meets the broken pipe, and the run ends by SIGPIPE without reporting a
  // write error.
  VekRun run =
      runVek({"-a", "data", "out.pfh"},
             {.workingDirectory = dir.path(), .closedInput = true, .outputReaderGone = true});
  EXPECT_EQ(run.status, 128 + SIGPIPE);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"data"});
}

TEST(InterruptedWrites, ASignalTheCallerBlockedOrIgnoredStaysSo) {
  struct Case {
    std::string what;
    std::vector<int> blocked;
    std::vector<int> ignored;
  };
  // Both cases send the same SIGINT; only the state vek inherits from its caller differs.
  const Case cases[] = {{"blocked", {SIGINT}, {}}, {"ignored", {}, {SIGINT}}};
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("data", bytesOf("a body"));
    dir.write("out.pfh", OLDER_FILE);
    // Sent at the first prompt, it stays blocked, or ignored, through the making of the
    // temporary file and the rename, and the run goes on to its end.
    VekRun run =
        runVek({"-a", "data", "out.pfh"}, {.workingDirectory = dir.path(),
                                           .whileRunning =
                                               [](RunningVek& vek) {
                                                 ASSERT_TRUE(vek.waitForOutput("File-type: "));
                                                 vek.signal(SIGINT);
                                               },
                                           .blockedSignals = one.blocked,
                                           .ignoredSignals = one.ignored});
    EXPECT_EQ(run.status, 0) << one.what;
    // The full set of prompts shows that the run went on past the signal, which was sent at the
    // first of them.
    EXPECT_EQ(run.out, NINE_PROMPTS) << one.what;
    EXPECT_EQ(run.err, "") << one.what;
    Bytes made = readFile(dir.file("out.pfh"));
    // The size is tested first, so the two signature bytes are not read from a file too short to
    // hold them.
    EXPECT_TRUE(made.size() > 6 && made[0] == 0xAA && made[1] == 0x55) << one.what;
    EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"})) << one.what;
  }
}

TEST(InterruptedWrites, ASignalFromTheRenameOnLetsTheRunEndWithItsOwnStatus) {
  struct Mode {
    std::vector<std::string> arguments;
    std::string target;
    std::string out;
  };
  // The third field is the standard output of an undisturbed run, since the signal must not cut it
  // short: the title line, the prompts, or nothing for -c.
  const Mode modes[] = {{{"-s", "f.pfh", "out.pfh"}, "out.pfh", "Title: T\n"},
                        {{"-a", "data", "out.pfh"}, "out.pfh", NINE_PROMPTS},
                        {{"-c", "dir"}, "dir", ""}};
  for (const Mode& mode : modes) {
    TempDir dir;
    const Bytes body(1000, 'b');
    dir.write("data", body);
    dir.write("f.pfh", fileWithBody(body));
    dir.write("out.pfh", OLDER_FILE);
    // Three headers numbered 3, 2, 1: already sorted ones could leave -c with the same bytes, and
    // the check that the target changed would fail.
    dir.write("dir", descendingDirectory(3));
    Bytes old = readFile(dir.file(mode.target));
    // Here the pattern names the target, the name being renamed onto, where the earlier test
    // matched the temporary file.
    VekRun run = runVek(mode.arguments, {.workingDirectory = dir.path(),
                                         .input = NINE_EMPTY_ANSWERS,
                                         .pause = IoPause{"rename", "*/" + mode.target},
                                         .whileRunning = [](RunningVek& vek) {
                                           ASSERT_TRUE(vek.waitForPause());
                                           vek.signal(SIGTERM);
                                           vek.resume();
                                         }});
    // The same SIGTERM gives 143 when it comes before the rename; from there on the finished work
    // decides the status.
    EXPECT_EQ(run.status, 0) << mode.target;
    EXPECT_EQ(run.out, mode.out) << mode.target;
    EXPECT_EQ(run.err, "") << mode.target;
    Bytes now = readFile(dir.file(mode.target));
    // Status 0 alone would not show that the new file took the name, so the content must differ
    // from the old and not be empty.
    EXPECT_TRUE(now != old && !now.empty()) << mode.target;
    EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "dir", "f.pfh", "out.pfh"})) << mode.target;
  }
}

} // namespace
