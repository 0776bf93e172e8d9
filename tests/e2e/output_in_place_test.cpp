// The copy and -a onto an existing file: replaced through a temporary file only where the new
// file can be all the old one was (owner, group, the only name it has, a folder that takes a new
// file); otherwise written in place. A replacement never keeps set-user-ID or set-group-ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const Bytes BODY(3000, 'b');
const Bytes DATA = bytesOf("the data of a new file");

struct Mode {
  std::string what;
  std::vector<std::string> arguments; // each writes out.pfh
  std::string out;
};

// Made when asked, since NINE_PROMPTS belongs to another file's start-up.
std::vector<Mode> modes() {
  return {{"the copy", {"-s", "f.pfh", "out.pfh"}, "Title: T\n"},
          {"-a", {"-a", "data", "out.pfh"}, NINE_PROMPTS}};
}

// What the mode writes: the body, or a header in front of the data.
bool holdsNewBytes(const Mode& mode, const Bytes& file) {
  if (mode.arguments[0] != "-a") {
    return file == BODY;
  }
  return file.size() > DATA.size() && file[0] == 0xAA && file[1] == 0x55 &&
         std::equal(DATA.rbegin(), DATA.rend(), file.rbegin());
}

// A folder work/ in a folder every user may enter, with the inputs of both modes and out.pfh.
fs::path prepare(const TempDir& dir) {
  fs::permissions(dir.path(), fs::perms(0755));
  fs::path work = dir.file("work");
  fs::create_directory(work);
  fs::permissions(dir.write("work/f.pfh", fileWithBody(BODY)), fs::perms(0644));
  fs::permissions(dir.write("work/data", DATA), fs::perms(0644));
  dir.write("work/out.pfh", OLDER_FILE);
  return work;
}

struct stat statusOf(const fs::path& file) {
  struct stat status {};
  EXPECT_EQ(stat(file.c_str(), &status), 0) << file;
  return status;
}

TEST(OutputInPlace, AFileIsReplacedOnlyWhereTheNewFileCanBeAllTheOldOneWas) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "the files of other users can only be made, and the users switched to, by root";
  }
  struct Situation {
    std::string what;
    std::optional<RunAs> runAs;
    mode_t mode;       // of out.pfh, owned by TEST_OWNER and TEST_GROUP
    bool sharedFolder; // work/ takes new files from anyone; else only from root
    bool secondName;   // link.pfh is a hard link to out.pfh
    bool replaced;     // out.pfh is a new file afterwards
    mode_t modeAfter;
  };
  const Situation situations[] = {
      {"root onto another user's file", std::nullopt, 0604, true, false, true, 0604},
      {"root onto another user's set-user-ID program", std::nullopt, 06755, true, false, true,
       0755},
      {"the owner, a member of the group", RunAs{TEST_OWNER, TEST_OWNER, {TEST_GROUP}}, 0644, true,
       false, true, 0644},
      {"the owner, in a folder that takes no new file", RunAs{TEST_OWNER, TEST_OWNER, {TEST_GROUP}},
       0644, false, false, false, 0644},
      {"another user who may write the file", RunAs{TEST_OTHER_USER, TEST_OTHER_USER}, 0666, true,
       false, false, 0666},
      {"root onto a file with a second name", std::nullopt, 0644, true, true, false, 0644},
  };
  for (const Mode& mode : modes()) {
    for (const Situation& one : situations) {
      TempDir dir;
      fs::path work = prepare(dir);
      fs::path out = work / "out.pfh";
      ASSERT_EQ(chown(out.c_str(), TEST_OWNER, TEST_GROUP), 0);
      ASSERT_EQ(chmod(out.c_str(), one.mode), 0);
      fs::permissions(work, fs::perms(one.sharedFolder ? 0777 : 0755));
      if (one.secondName) {
        fs::create_hard_link(out, work / "link.pfh");
      }
      Names before = fileNamesIn(work);
      ino_t oldInode = statusOf(out).st_ino;
      VekRun run = runVek(mode.arguments,
                          {.workingDirectory = work, .closedInput = true, .runAs = one.runAs});
      std::string where = mode.what + ", " + one.what;
      EXPECT_EQ(run.status, 0) << where;
      EXPECT_EQ(run.out, mode.out) << where;
      EXPECT_EQ(run.err, "") << where;
      EXPECT_TRUE(holdsNewBytes(mode, readFile(out))) << where;
      if (one.secondName) {
        EXPECT_TRUE(holdsNewBytes(mode, readFile(work / "link.pfh"))) << where;
      }
      struct stat after = statusOf(out);
      EXPECT_EQ(after.st_ino != oldInode, one.replaced) << where;
      EXPECT_EQ(after.st_uid, TEST_OWNER) << where;
      EXPECT_EQ(after.st_gid, TEST_GROUP) << where;
      EXPECT_EQ(after.st_mode & 07777, one.modeAfter) << where;
      EXPECT_EQ(fileNamesIn(work), before) << where;
    }
  }
}

TEST(OutputInPlace, CtrlCAtTheFirstPromptLeavesAFileWrittenInPlaceAsItWas) {
  struct Situation {
    std::string what;
    std::optional<RunAs> runAs;
  };
  std::vector<Situation> situations = {{"a file with a second name", std::nullopt}};
  // Only root can give the file to a user whom the folder refuses.
  if (geteuid() == 0) {
    situations.push_back({"a folder that takes no new file", RunAs{TEST_OWNER, TEST_OWNER}});
  }
  for (const Situation& one : situations) {
    TempDir dir;
    fs::path work = prepare(dir);
    fs::path out = work / "out.pfh";
    if (one.runAs) {
      ASSERT_EQ(chown(out.c_str(), TEST_OWNER, TEST_OWNER), 0);
    } else {
      fs::create_hard_link(out, work / "link.pfh");
    }
    Names before = fileNamesIn(work);
    VekRun run =
        runVek({"-a", "data", "out.pfh"}, {.workingDirectory = work,
                                           .whileRunning =
                                               [](RunningVek& vek) {
                                                 ASSERT_TRUE(vek.waitForOutput("File-type: "));
                                                 vek.signal(SIGINT);
                                               },
                                           .runAs = one.runAs});
    EXPECT_EQ(run.status, 128 + SIGINT) << one.what;
    EXPECT_EQ(run.out, "File-type: ") << one.what;
    EXPECT_EQ(readFile(out), OLDER_FILE) << one.what;
    EXPECT_EQ(fileNamesIn(work), before) << one.what;
  }
}

TEST(OutputInPlace, AWriteThatFailsAfterTheEmptyingIsReportedAndLeavesThePartWritten) {
  for (const Mode& mode : modes()) {
    TempDir dir;
    fs::path work = prepare(dir);
    fs::create_hard_link(work / "out.pfh", work / "link.pfh");
    VekRun run =
        runVek(mode.arguments, {.workingDirectory = work,
                                .closedInput = true,
                                .ioFailure = IoFailure{"write", "*/out.pfh", 100, ENOSPC}});
    EXPECT_EQ(run.status, 6) << mode.what;
    EXPECT_EQ(run.out, mode.out) << mode.what;
    EXPECT_EQ(run.err,
              errorReport("out.pfh", ENOSPC) + "Warning: write error in out.pfh (disk full?)\n")
        << mode.what;
    // Written in place: both names hold the part that was written, and nothing stands beside.
    EXPECT_EQ(fs::file_size(work / "out.pfh"), 100u) << mode.what;
    EXPECT_EQ(readFile(work / "link.pfh"), readFile(work / "out.pfh")) << mode.what;
    EXPECT_EQ(fileNamesIn(work), (Names{"data", "f.pfh", "link.pfh", "out.pfh"})) << mode.what;
  }
}

} // namespace
