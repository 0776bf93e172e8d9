// What a replacement gives away, tried as another user on the machine would try it: links that
// the system would not follow, the temporary file in the moment it exists, the ACL and extended
// attributes of the file, its other hard links, a change made while the run works, and names
// made to forge lines on a terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/file_attributes.h"
#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const Bytes ATTACKED_BODY(3000, 'b');
const Bytes NEW_DATA = bytesOf("the data of a new file");
const Bytes VICTIM = bytesOf("a file of root's that no upload may reach");
const Bytes UNORDERED = concat({numbered(2), numbered(1)});
const Bytes CLEANED = concat({numbered(1), numbered(2)});

bool isRoot() {
  return geteuid() == 0;
}

// The inputs of the copy and of -a in a folder every user may enter.
fs::path prepareInputs(const TempDir& dir) {
  fs::permissions(dir.path(), fs::perms(0755));
  fs::permissions(dir.write("f.pfh", fileWithBody(ATTACKED_BODY)), fs::perms(0644));
  fs::permissions(dir.write("data", NEW_DATA), fs::perms(0644));
  return dir.path();
}

std::string temporaryIn(const fs::path& folder) {
  for (const std::string& name : fileNamesIn(folder)) {
    if (name.starts_with(".vek-")) {
      return name;
    }
  }
  return "";
}

// Whether another user can open file for reading, tried by a child switched to that user.
bool otherUserCanRead(const fs::path& file) {
  pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(TEST_OTHER_USER) != 0 ||
        setuid(TEST_OTHER_USER) != 0) {
      _exit(2);
    }
    _exit(open(file.c_str(), O_RDONLY) >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(ReplacementSecurity, ALinkIsFollowedOnlyWhereTheSystemsOpenFollowsIt) {
  if (!isRoot()) {
    GTEST_SKIP() << "another user's link in a sticky folder is made by root";
  }
  ProtectedSymlinks protection;
  if (!protection.isSet()) {
    GTEST_SKIP() << "fs.protected_symlinks cannot be set here";
  }
  struct Case {
    std::vector<std::string> arguments;
    std::string link; // in sticky/, another user's, to a file of root's
    int status;
    std::string out;
  };
  const Case cases[] = {
      {{"-s", "f.pfh", "sticky/out"}, "out", 4, "Title: T\n"},
      {{"-a", "data", "sticky/out"}, "out", 4, ""},
      {{"-c", "sticky/dir"}, "dir", 2, ""},
  };
  for (const Case& one : cases) {
    TempDir dir;
    fs::path work = prepareInputs(dir);
    fs::create_directory(work / "sticky");
    fs::permissions(work / "sticky", fs::perms(01777));
    fs::path victim = dir.write("victim", one.link == "dir" ? UNORDERED : VICTIM);
    fs::path link = work / "sticky" / one.link;
    fs::create_symlink("../victim", link);
    ASSERT_EQ(lchown(link.c_str(), TEST_OTHER_USER, TEST_OTHER_USER), 0);
    VekRun run = runVek(one.arguments, {.workingDirectory = work, .closedInput = true});
    std::string where = one.arguments[0];
    EXPECT_EQ(run.status, one.status) << where;
    EXPECT_EQ(run.out, one.out) << where;
    EXPECT_EQ(run.err, errorReport("sticky/" + one.link, EACCES)) << where;
    EXPECT_EQ(readFile(victim), one.link == "dir" ? UNORDERED : VICTIM) << where;
    EXPECT_TRUE(fs::is_symlink(link)) << where;
    EXPECT_EQ(fileNamesIn(work / "sticky"), Names{one.link}) << where;
  }
}

TEST(ReplacementSecurity, ALinkTheSystemFollowsLeadsTheFileToItsTarget) {
  struct Case {
    std::vector<std::string> arguments;
    bool targetExists; // else the link dangles, and the open makes its target
  };
  const Case cases[] = {
      {{"-s", "f.pfh", "out"}, true},
      {{"-s", "f.pfh", "out"}, false},
      {{"-a", "data", "out"}, false},
  };
  for (const Case& one : cases) {
    TempDir dir;
    fs::path work = prepareInputs(dir);
    fs::create_directory(work / "elsewhere");
    if (one.targetExists) {
      dir.write("elsewhere/target", VICTIM);
    }
    fs::create_symlink("elsewhere/target", work / "out");
    VekRun run = runVek(one.arguments, {.workingDirectory = work, .closedInput = true});
    std::string where = one.arguments[0] + (one.targetExists ? "" : ", dangling");
    EXPECT_EQ(run.status, 0) << where;
    EXPECT_EQ(run.err, "") << where;
    Bytes written = readFile(work / "elsewhere/target");
    EXPECT_TRUE(one.arguments[0] == "-a" ? written.size() > NEW_DATA.size()
                                         : written == ATTACKED_BODY)
        << where;
    EXPECT_EQ(linkStatusOf(work / "elsewhere/target").st_mode & 07777, 0644u) << where;
    EXPECT_TRUE(fs::is_symlink(work / "out")) << where;
    EXPECT_EQ(fileNamesIn(work / "elsewhere"), Names{"target"}) << where;
  }
}

// Made with every permission the umask allows, the temporary file would be open to all while its
// new contents go in: it is its runner's alone until they are whole.
TEST(ReplacementSecurity, TheTemporaryFileIsPrivateUntilItIsWhole) {
  if (!isRoot()) {
    GTEST_SKIP() << "the file of another user and the other user's look are made by root";
  }
  struct Case {
    std::vector<std::string> arguments;
    std::string call; // the call the run is stopped at, the new contents on their way in
  };
  const Case cases[] = {
      {{"-c", "out"}, "write"},
      {{"-c", "out"}, "fsync"},
      {{"-a", "data", "out"}, "fsync"},
      {{"-s", "f.pfh", "out"}, "write"},
  };
  mode_t umaskBefore = umask(0);
  for (const Case& one : cases) {
    TempDir dir;
    fs::path work = prepareInputs(dir);
    fs::path out = dir.write("out", UNORDERED);
    ASSERT_EQ(chown(out.c_str(), TEST_OWNER, TEST_GROUP), 0);
    ASSERT_EQ(chmod(out.c_str(), 0640), 0);
    std::string where = one.arguments[0] + " at its " + one.call;
    struct stat atPause {};
    bool readable = true;
    VekRun run = runVek(one.arguments, {.workingDirectory = work,
                                        .input = std::string(9, '\n'),
                                        .pause = IoPause{one.call, "*/.vek-*"},
                                        .whileRunning = [&](RunningVek& vek) {
                                          ASSERT_TRUE(vek.waitForPause());
                                          fs::path temporary = work / temporaryIn(work);
                                          atPause = linkStatusOf(temporary);
                                          readable = otherUserCanRead(temporary);
                                          vek.resume();
                                        }});
    EXPECT_EQ(run.status, 0) << where;
    EXPECT_EQ(run.err, "") << where;
    EXPECT_EQ(atPause.st_mode & 07777, 0600u) << where;
    EXPECT_EQ(atPause.st_uid, 0u) << where;
    EXPECT_FALSE(readable) << where;
    struct stat after = linkStatusOf(out);
    EXPECT_EQ(after.st_mode & 07777, 0640u) << where;
    EXPECT_EQ(after.st_uid, TEST_OWNER) << where;
    EXPECT_EQ(after.st_gid, TEST_GROUP) << where;
    EXPECT_EQ(temporaryIn(work), "") << where;
  }
  umask(umaskBefore);
}

TEST(ReplacementSecurity, TheCleaningKeepsTheAclAndAttributesButNoCapability) {
  if (!isRoot()) {
    GTEST_SKIP() << "a file capability is set by root";
  }
  TempDir dir;
  fs::path file = dir.write("dir", UNORDERED);
  ASSERT_EQ(chown(file.c_str(), TEST_OWNER, TEST_GROUP), 0);
  std::optional<std::string> acl = giveAclAttributeAndCapability(file);
  ASSERT_TRUE(acl);
  ino_t before = linkStatusOf(file).st_ino;
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(file), CLEANED);
  struct stat after = linkStatusOf(file);
  EXPECT_NE(after.st_ino, before);
  EXPECT_EQ(after.st_uid, TEST_OWNER);
  EXPECT_EQ(after.st_gid, TEST_GROUP);
  expectAclAndAttributeKept(file, *acl);
}

// An attribute only a privileged user may set cannot be given to the new file by its owner: the
// cleaning refuses, and the copy writes its output in place, where the attribute stays.
TEST(ReplacementSecurity, AnAttributeTheNewFileCannotTakeKeepsTheFileInPlace) {
  if (!isRoot()) {
    GTEST_SKIP() << "the attribute is set, and the owner switched to, by root";
  }
  for (bool cleaning : {true, false}) {
    TempDir dir;
    fs::path work = prepareInputs(dir);
    fs::permissions(work, fs::perms(0777));
    fs::path file = dir.write("out", UNORDERED);
    ASSERT_EQ(chown(file.c_str(), TEST_OWNER, TEST_OWNER), 0);
    ASSERT_TRUE(setAttribute(file, "security.vek-test", "kept"));
    ino_t before = linkStatusOf(file).st_ino;
    std::vector<std::string> arguments = cleaning ? std::vector<std::string>{"-c", "out"}
                                                  : std::vector<std::string>{"-s", "f.pfh", "out"};
    VekRun run =
        runVek(arguments, {.workingDirectory = work, .runAs = RunAs{TEST_OWNER, TEST_OWNER}});
    std::string where = arguments[0];
    EXPECT_EQ(run.status, cleaning ? 4 : 0) << where;
    EXPECT_EQ(run.out, cleaning ? "" : "Title: T\n") << where;
    EXPECT_EQ(run.err, cleaning ? "out: cannot keep the file's extended attributes\n" : "")
        << where;
    EXPECT_EQ(readFile(file), cleaning ? UNORDERED : ATTACKED_BODY) << where;
    EXPECT_EQ(linkStatusOf(file).st_ino, before) << where;
    EXPECT_EQ(attributeOf(file, "security.vek-test"), "kept") << where;
    EXPECT_EQ(temporaryIn(work), "") << where;
  }
}

TEST(ReplacementSecurity, TheCleaningNeverSplitsHardLinks) {
  struct Case {
    Bytes directory;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {UNORDERED, 4, "dir: has other hard links, which replacing it would split\n"},
      {CLEANED, 0, ""}, // already clean: left as it stands
  };
  for (const Case& one : cases) {
    TempDir dir;
    fs::path file = dir.write("dir", one.directory);
    fs::create_hard_link(file, dir.file("other"));
    VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, one.status);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, one.err);
    EXPECT_EQ(readFile(file), one.directory);
    EXPECT_EQ(readFile(dir.file("other")), one.directory);
    EXPECT_EQ(linkStatusOf(file).st_nlink, 2u);
    EXPECT_EQ(fileNamesIn(dir.path()), (Names{"dir", "other"}));
  }
}

// A chmod leaves the size and the modification time as they were; only the change time tells.
TEST(ReplacementSecurity, AChangeOfModeDuringTheCleaningIsNotUndone) {
  TempDir dir;
  fs::path file = dir.write("dir", UNORDERED);
  fs::permissions(file, fs::perms(0644));
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(),
                                      .pause = IoPause{"fsync", "*/.vek-*"},
                                      .whileRunning = [&](RunningVek& vek) {
                                        ASSERT_TRUE(vek.waitForPause());
                                        fs::permissions(file, fs::perms(0600));
                                        vek.resume();
                                      }});
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "dir: changed while it was being cleaned\n");
  EXPECT_EQ(readFile(file), UNORDERED);
  EXPECT_EQ(linkStatusOf(file).st_mode & 07777, 0600u);
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
}

// A name of LF and ESC would write a line of its own choosing on the terminal.
TEST(ReplacementSecurity, NamesInMessagesReachATerminalWithTheirControlsVisible) {
  TempDir dir;
  const std::string forged = "x\x1b[2K\nt.pfh: looks fine";
  dir.write(forged, header({textItem(8, "T")}, Checksum::Wrong));
  struct Case {
    std::vector<std::string> arguments;
    std::string message; // the message, a name raw, "@" standing for the name
  };
  const std::string heading = " File_ID Ty Length To          From      Date/Time Title\n";
  const Case cases[] = {
      {{"-t", "missing\n" + forged}, heading + "@: No such file or directory\n"},
      {{"-c", forged}, checksumWarning("@", {textItem(8, "T")}, Checksum::Wrong)},
  };
  for (const Case& one : cases) {
    const std::string& name = one.arguments[1];
    std::string visible = name;
    for (auto [raw, shown] : {std::pair<std::string, std::string>{"\x1b", "^["}, {"\n", "^J"}}) {
      for (std::size_t at = visible.find(raw); at != std::string::npos;
           at = visible.find(raw, at + shown.size())) {
        visible.replace(at, raw.size(), shown);
      }
    }
    auto withName = [&one](const std::string& shownName) {
      std::string text = one.message;
      text.replace(text.find('@'), 1, shownName);
      return text;
    };
    VekRun onTerminal =
        runVek(one.arguments,
               {.workingDirectory = dir.path(), .terminalOutput = true, .terminalErrors = true});
    EXPECT_EQ(onTerminal.out, withName(visible)) << one.arguments[0];
    VekRun toFiles = runVek(one.arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(toFiles.out + toFiles.err, withName(name)) << one.arguments[0];
    EXPECT_EQ(onTerminal.status, toFiles.status) << one.arguments[0];
  }
}

} // namespace
