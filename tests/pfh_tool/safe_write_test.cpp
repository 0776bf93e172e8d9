// create, edit and clean replace their file only when the new one is whole: a failed write or a
// signal leaves it as it was, with nothing beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/fixtures.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const Bytes OLDER_FILE = soundFile({textItem(34, "An older file")}, bytesOf("old body"));

// A directory file that cleaning reorders.
const Bytes OLDER_DIRECTORY = concat({numbered(2, "second"), numbered(1, "first")});

// A run that replaces out.pfh. The first argument is the subcommand, which the tests reuse as the
// prefix of the expected message and as the label of a failed expectation.
struct Writer {
  std::vector<std::string> arguments;
  std::string target;
  Bytes before = OLDER_FILE; // what out.pfh holds before the run
};

// The second edit picks a header with --entry, so it starts from a file with two headers. Cleaning
// starts from the same file because its numbers stand as 2, 1: a file already in order would give
// it nothing to rewrite.
const std::vector<Writer> WRITERS = {
    {{"create", "--title=New", "data", "out.pfh"}, "out.pfh"},
    {{"edit", "--set", "Title=New", "out.pfh"}, "out.pfh"},
    {{"edit", "--entry", "2", "--set", "Title=New", "out.pfh"}, "out.pfh", OLDER_DIRECTORY},
    {{"clean", "out.pfh"}, "out.pfh", OLDER_DIRECTORY},
};

TEST(PfhSafeWrite, AFailedWriteLeavesTheFileAsItWas) {
  for (const Writer& run : WRITERS) {
    TempDir dir;
    // Of these runs only create names data, but the file is made for each of them so that one list
    // of names can be expected at the end.
    dir.write("data", Bytes(1 << 20, 'd'));
    dir.write("out.pfh", run.before);
    // The allowance of 0 bytes makes the first write to the temporary file fail. The pattern is
    // matched against the full path, so writes to standard error still work and the message can be
    // checked.
    VekRun failed = runPfh(run.arguments, {.workingDirectory = dir.path(),
                                           .ioFailure = IoFailure{"write", "*/.vek-*", 0, ENOSPC}});
    EXPECT_EQ(failed.status, 6) << run.arguments[0];
    EXPECT_TRUE(
        failed.err.starts_with(messagesOf(run.arguments[0], errorReport("out.pfh", ENOSPC))))
        << failed.err;
    EXPECT_EQ(readFile(dir.file("out.pfh")), run.before) << run.arguments[0];
    // A temporary file left behind would show up here as a third name.
    EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"})) << run.arguments[0];
  }
}

TEST(PfhSafeWrite, ASignalWhileTheNewFileIsMadeRemovesIt) {
  for (const Writer& run : WRITERS) {
    for (int signal : {SIGTERM, SIGINT}) {
      TempDir dir;
      dir.write("data", Bytes(1 << 20, 'd'));
      dir.write("out.pfh", run.before);
      // At fsync the temporary file exists but has not yet taken the name out.pfh, so this is a
      // moment when a stopped run has something to remove.
      VekRun stopped = runPfh(run.arguments, {.workingDirectory = dir.path(),
                                              .pause = IoPause{"fsync", "*/.vek-*"},
                                              .whileRunning = [&](RunningVek& pfh) {
                                                // A failed ASSERT leaves only the lambda, not the
                                                // test. The signal is sent before the call is let go
                                                // on; the other way round, the run could finish
                                                // before the signal reached it.
                                                ASSERT_TRUE(pfh.waitForPause());
                                                pfh.signal(signal);
                                                pfh.resume();
                                              }});
      // The shell's convention for a death by signal: SIGTERM, 15, gives 143 and SIGINT, 2, gives
      // 130.
      EXPECT_EQ(stopped.status, 128 + signal) << run.arguments[0];
      EXPECT_EQ(readFile(dir.file("out.pfh")), run.before) << run.arguments[0];
      EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"})) << run.arguments[0];
    }
  }
}

// Another program takes the output's name just before the rename: what took it is kept, and the
// new file is given up.
TEST(PfhSafeWrite, ANameTakenMeanwhileKeepsWhatTookIt) {
  struct Output {
    std::vector<std::string> arguments;
    std::string lastCall; // on the temporary file before the rename: extract does not sync it
  };
  const Output outputs[] = {
      {{"create", "--title=New", "data", "out.pfh"}, "fsync"},
      {{"extract", "sound.pfh", "out.pfh"}, "close"},
  };
  const Bytes taken = bytesOf("another program's file");
  for (const Output& output : outputs) {
    // The name can be taken from an older file or from nothing; both must be noticed.
    for (bool outputExists : {true, false}) {
      TempDir dir;
      dir.write("data", bytesOf("a body"));
      dir.write("sound.pfh", OLDER_FILE);
      if (outputExists) {
        dir.write("out.pfh", OLDER_FILE);
      }
      VekRun run = runPfh(output.arguments, {.workingDirectory = dir.path(),
                                             .pause = IoPause{output.lastCall, "*/.vek-*"},
                                             .whileRunning = [&](RunningVek& pfh) {
                                               ASSERT_TRUE(pfh.waitForPause());
                                               // Written under another name and renamed, so that
                                               // out.pfh becomes a different, complete file in one
                                               // step and no "other" is left for the list of names
                                               // below.
                                               dir.write("other", taken);
                                               fs::rename(dir.file("other"), dir.file("out.pfh"));
                                               pfh.resume();
                                             }});
      std::string where = output.arguments[0] + (outputExists ? " over a file" : " to a new name");
      EXPECT_EQ(run.status, 8) << where;
      EXPECT_EQ(run.out, "") << where;
      EXPECT_EQ(run.err,
                messagesOf(output.arguments[0], "out.pfh: changed while it was being written\n"))
          << where;
      EXPECT_EQ(readFile(dir.file("out.pfh")), taken) << where;
      EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh", "sound.pfh"})) << where;
    }
  }
}

} // namespace
