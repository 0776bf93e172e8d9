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

using Names = std::vector<std::string>;

const Bytes OLDER_FILE = soundFile({textItem(34, "An older file")}, bytesOf("old body"));

// A directory file that cleaning reorders.
const Bytes OLDER_DIRECTORY = concat({numbered(2, "second"), numbered(1, "first")});

struct Writer {
  std::vector<std::string> arguments;
  std::string target;
  Bytes before = OLDER_FILE; // what out.pfh holds before the run
};

const std::vector<Writer> WRITERS = {
    {{"create", "--title=New", "data", "out.pfh"}, "out.pfh"},
    {{"edit", "--set", "Title=New", "out.pfh"}, "out.pfh"},
    {{"edit", "--entry", "2", "--set", "Title=New", "out.pfh"}, "out.pfh", OLDER_DIRECTORY},
    {{"clean", "out.pfh"}, "out.pfh", OLDER_DIRECTORY},
};

TEST(PfhSafeWrite, AFailedWriteLeavesTheFileAsItWas) {
  for (const Writer& run : WRITERS) {
    TempDir dir;
    dir.write("data", Bytes(1 << 20, 'd'));
    dir.write("out.pfh", run.before);
    VekRun failed = runPfh(run.arguments, {.workingDirectory = dir.path(),
                                           .ioFailure = IoFailure{"write", "*/.vek-*", 0, ENOSPC}});
    EXPECT_EQ(failed.status, 6) << run.arguments[0];
    EXPECT_TRUE(
        failed.err.starts_with(messagesOf(run.arguments[0], errorReport("out.pfh", ENOSPC))))
        << failed.err;
    EXPECT_EQ(readFile(dir.file("out.pfh")), run.before) << run.arguments[0];
    EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"})) << run.arguments[0];
  }
}

TEST(PfhSafeWrite, ASignalWhileTheNewFileIsMadeRemovesIt) {
  for (const Writer& run : WRITERS) {
    for (int signal : {SIGTERM, SIGINT}) {
      TempDir dir;
      dir.write("data", Bytes(1 << 20, 'd'));
      dir.write("out.pfh", run.before);
      VekRun stopped = runPfh(run.arguments, {.workingDirectory = dir.path(),
                                              .pause = IoPause{"fsync", "*/.vek-*"},
                                              .whileRunning = [&](RunningVek& pfh) {
                                                ASSERT_TRUE(pfh.waitForPause());
                                                pfh.signal(signal);
                                                pfh.resume();
                                              }});
      EXPECT_EQ(stopped.status, 128 + signal) << run.arguments[0];
      EXPECT_EQ(readFile(dir.file("out.pfh")), run.before) << run.arguments[0];
      EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "out.pfh"})) << run.arguments[0];
    }
  }
}

} // namespace
