// Every failing write, sync, close or rename of an output: status 6, the system's reason, and the
// file being replaced as it was, with nothing left beside it.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const std::string NINE_PROMPTS = "File-type: Source: Destination: Priority: Compression-type: "
                                 "BBS-Message-Type: Bulletin-ID: Title: Keywords: ";

// 300 headers numbered from first on, counting up or down.
Bytes directoryFrom(std::uint32_t first, int step) {
  Bytes made;
  for (std::uint32_t count = 0; count < 300; ++count) {
    Bytes one = header(
        {intItem(1, first + static_cast<std::uint32_t>(step) * count, 4), textItem(34, "a title")});
    made.insert(made.end(), one.begin(), one.end());
  }
  return made;
}

struct Mode {
  std::string what;
  std::vector<std::string> arguments;
  std::string target;  // the file that is written, through a temporary file beside it
  bool synced;         // the temporary file is synced before the rename
  std::string out;     // on standard output
  std::string warning; // after the error report
};

// The folder of every case: a body file with a short body (its checksum is complete after the
// first block) and the files that the modes write over, each longer than FILE_SIZE_LIMIT.
constexpr long FILE_SIZE_LIMIT = 1000; // past the messages that the standard error file takes

void fill(const TempDir& dir) {
  Bytes body(3000, 'b');
  dir.write("f.pfh", concat({header({textItem(0x22, "T"), intItem(9, sum16(body), 2)}), body}));
  dir.write("data", Bytes(300000, 'd'));
  dir.write("out.pfh", OLDER_FILE);
  dir.write("dir", directoryFrom(300, -1));
}

const Mode MODES[] = {
    {"copy into an existing file",
     {"-s", "f.pfh", "out.pfh"},
     "out.pfh",
     false,
     "Title: T\n",
     "Warning: write error in out.pfh (disk full?)\n"},
    {"copy into a new file",
     {"-s", "f.pfh", "body"},
     "body",
     false,
     "Title: T\n",
     "Warning: write error in body (disk full?)\n"},
    {"-a into an existing file",
     {"-a", "data", "out.pfh"},
     "out.pfh",
     true,
     NINE_PROMPTS,
     "Warning: write error in out.pfh (disk full?)\n"},
    {"-a into a new file",
     {"-a", "data", "new.pfh"},
     "new.pfh",
     true,
     NINE_PROMPTS,
     "Warning: write error in new.pfh (disk full?)\n"},
    {"-c", {"-c", "dir"}, "dir", true, "", ""},
};

TEST(WriteFailures, EveryFailureGivesStatusSixWithItsReasonAndLosesNothing) {
  struct Failure {
    std::string call;
    unsigned long long after;
    int error;
  };
  const Failure failures[] = {
      {"write", 0, ENOSPC}, {"write", 2000, EIO}, {"write", 10, EDQUOT},
      {"fsync", 0, EIO},    {"close", 0, EIO},    {"rename", 0, EIO},
  };
  for (const Mode& mode : MODES) {
    for (const Failure& failure : failures) {
      // A copy is not synced, as a copy by cat is not.
      if (!mode.synced && failure.call == "fsync") {
        continue;
      }
      TempDir dir;
      fill(dir);
      Names before = fileNamesIn(dir.path());
      Bytes old = fs::exists(dir.file(mode.target)) ? readFile(dir.file(mode.target)) : Bytes();
      std::string pattern = failure.call == "rename" ? "*/" + mode.target : "*/.vek-*";
      VekRun run =
          runVek(mode.arguments,
                 {.workingDirectory = dir.path(),
                  .closedInput = true,
                  .ioFailure = IoFailure{failure.call, pattern, failure.after, failure.error}});
      std::string where =
          mode.what + ", " + failure.call + " after " + std::to_string(failure.after);
      EXPECT_EQ(run.status, 6) << where;
      EXPECT_EQ(run.out, mode.out) << where;
      EXPECT_EQ(run.err, mode.target + ": " + std::strerror(failure.error) + "\n" + mode.warning)
          << where;
      EXPECT_EQ(fileNamesIn(dir.path()), before) << where;
      if (!old.empty()) {
        EXPECT_TRUE(readFile(dir.file(mode.target)) == old) << where;
      }
    }
  }
}

TEST(WriteFailures, AFailedSyncOfTheFolderAfterTheRenameIsAFailure) {
  TempDir dir;
  fill(dir);
  VekRun clean = runVek({"-c", "dir"}, {.workingDirectory = dir.path(),
                                        .ioFailure = IoFailure{"fsync", dir.path().string()}});
  EXPECT_EQ(clean.status, 6);
  EXPECT_EQ(clean.err, ".: Input/output error\n");
  // The rename was made: the file holds its new bytes, whose lasting the disk did not promise.
  EXPECT_TRUE(readFile(dir.file("dir")) == directoryFrom(1, 1));
  EXPECT_EQ(fileNamesIn(dir.path()), (Names{"data", "dir", "f.pfh", "out.pfh"}));
}

TEST(WriteFailures, AFileSizeLimitIsAFailedWriteAndNoSignal) {
  for (const Mode& mode : MODES) {
    TempDir dir;
    fill(dir);
    Names before = fileNamesIn(dir.path());
    VekRun run = runVek(
        mode.arguments,
        {.workingDirectory = dir.path(), .closedInput = true, .fileSizeLimit = FILE_SIZE_LIMIT});
    EXPECT_EQ(run.status, 6) << mode.what;
    EXPECT_EQ(run.err, mode.target + ": " + std::strerror(EFBIG) + "\n" + mode.warning)
        << mode.what;
    EXPECT_EQ(fileNamesIn(dir.path()), before) << mode.what;
  }
}

TEST(WriteFailures, ACreationIntoADeviceIsWrittenAsItStands) {
  TempDir dir;
  dir.write("data", bytesOf("a body"));
  VekRun run =
      runVek({"-a", "data", "/dev/null"}, {.workingDirectory = dir.path(), .closedInput = true});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, NINE_PROMPTS);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"data"});
}

} // namespace
