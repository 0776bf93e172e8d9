// The copy and -a stopped just before the rename while another program takes the output's name:
// what took it is kept, the new file is given up, and the run says so with status 8.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const Bytes OTHER_FILE = bytesOf("another program's file");

struct Writer {
  std::vector<std::string> arguments;
  std::string input; // standard input: -a's answers
  std::string out;   // standard output: the report or -a's prompts
  // The last call on the temporary file before the rename: the copy does not sync it.
  std::string lastCall;
};

struct Change {
  std::string what;
  bool outputExists; // out.pfh stands before the run
};

const Change CHANGES[] = {
    {"another file renamed over the output", true},
    {"a file made where no output stood", false},
};

TEST(ChangedOutput, ANameTakenMeanwhileKeepsWhatTookIt) {
  const Writer writers[] = {
      {{"-s", "body.pfh", "out.pfh"}, "", "Title: T\n", "close"},
      {{"-a", "data", "out.pfh"}, "\n\n\n\n\n\n\n\n\n", NINE_PROMPTS, "fsync"},
  };
  for (const Writer& writer : writers) {
    for (const Change& change : CHANGES) {
      TempDir dir;
      dir.write("data", bytesOf("a body"));
      dir.write("body.pfh", fileWithBody(bytesOf("a body")));
      if (change.outputExists) {
        dir.write("out.pfh", OLDER_FILE);
      }
      VekRun run = runVek(writer.arguments, {.workingDirectory = dir.path(),
                                             .input = writer.input,
                                             .pause = IoPause{writer.lastCall, "*/.vek-*"},
                                             .whileRunning = [&](RunningVek& vek) {
                                               ASSERT_TRUE(vek.waitForPause());
                                               dir.write("other", OTHER_FILE);
                                               fs::rename(dir.file("other"), dir.file("out.pfh"));
                                               vek.resume();
                                             }});
      std::string where = writer.arguments[0] + ": " + change.what;
      EXPECT_EQ(run.status, 8) << where;
      EXPECT_EQ(run.out, writer.out) << where;
      EXPECT_EQ(run.err, "out.pfh: changed while it was being written\n") << where;
      EXPECT_EQ(readFile(dir.file("out.pfh")), OTHER_FILE) << where;
      EXPECT_EQ(fileNamesIn(dir.path()), (Names{"body.pfh", "data", "out.pfh"})) << where;
    }
  }
}

} // namespace
