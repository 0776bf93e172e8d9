// The cleaning in a shared or busy folder: a link pointed elsewhere, headers appended, a writer
// that holds the file's lock, a file of another owner.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// The same two headers in the wrong and in the right order, so comparing a file's bytes with these
// tells at once whether a run rewrote it or left it alone.
const Bytes UNORDERED = concat({numbered(2, "a title"), numbered(1, "a title")});
const Bytes CLEANED = concat({numbered(1, "a title"), numbered(2, "a title")});

// Stops the cleaning once it has read the file and written the new one, just before its sync,
// and acts on the folder there.
RunOptions actingBeforeTheRename(const TempDir& dir, const std::function<void()>& act) {
  // The callback keeps its own copy of act, since the options outlive this call. What act itself
  // captures by reference must still exist while vek runs.
  return {.workingDirectory = dir.path(),
          .pause = IoPause{"fsync", "*/.vek-*"},
          .whileRunning = [act](RunningVek& vek) {
            // A failed assertion in a lambda leaves only the lambda: act and resume are then
            // skipped, and the test goes on to its own expectations.
            ASSERT_TRUE(vek.waitForPause());
            act();
            vek.resume();
          }};
}

// The file to clean must be settled when the run starts. Were the link followed again for the
// rename, the new contents would land on other, which has to stay unordered.
TEST(BusyCleaning, ALinkPointedElsewhereDuringTheRunDoesNotRedirectIt) {
  TempDir dir;
  fs::path first = dir.write("first", UNORDERED);
  fs::path other = dir.write("other", UNORDERED);
  fs::create_symlink("first", dir.file("dir"));
  VekRun run = runVek({"-c", "dir"}, actingBeforeTheRename(dir, [&] {
                        // The old link goes first because create_symlink fails on a name that is
                        // taken.
                        fs::remove(dir.file("dir"));
                        fs::create_symlink("other", dir.file("dir"));
                      }));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(first), CLEANED);
  EXPECT_EQ(readFile(other), UNORDERED);
  EXPECT_EQ(fs::read_symlink(dir.file("dir")), "other");
  EXPECT_EQ(fileNamesIn(dir.path()), (Names{"dir", "first", "other"}));
}

// Both changes come after the file was read, so the new contents prepared by then are out of date.
// Renaming them into place would lose what the other program wrote.
TEST(BusyCleaning, AFileChangedDuringTheRunIsNotReplaced) {
  struct Case {
    std::string what;
    std::function<void(const TempDir&)> change;
    Bytes left; // in the file afterwards
  };
  const Bytes appended = numbered(3, "a title");
  const Case cases[] = {
      {"a header appended",
       [&](const TempDir& dir) {
         // Appending keeps the same file under the name, so only its contents tell of the change.
         std::FILE* file = std::fopen(dir.file("dir").c_str(), "ab");
         std::fwrite(appended.data(), 1, appended.size(), file);
         std::fclose(file);
       },
       concat({UNORDERED, appended})},
      {"another file renamed over it",
       [&](const TempDir& dir) {
         // Here the name leads to a different file afterwards, while the one vek read is no longer
         // in the folder.
         dir.write("new", appended);
         fs::rename(dir.file("new"), dir.file("dir"));
       },
       appended},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("dir", UNORDERED);
    VekRun run = runVek({"-c", "dir"}, actingBeforeTheRename(dir, [&] { one.change(dir); }));
    EXPECT_EQ(run.status, 8) << one.what;
    EXPECT_EQ(run.err, "dir: changed while it was being cleaned\n") << one.what;
    EXPECT_EQ(readFile(dir.file("dir")), one.left) << one.what;
    // The temporary file existed at the pause, so this shows that giving up removes it.
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"}) << one.what;
  }
}

// A clean file is not rewritten, but a change while it is read is still reported.
TEST(BusyCleaning, ACleanFileChangedDuringTheRunIsReported) {
  TempDir dir;
  fs::path file = dir.write("dir", CLEANED);
  const Bytes appended = numbered(3, "a title");
  // The pause is at a read of the file itself: a clean file gets no temporary file, so the fsync
  // pause of the other tests would not come.
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(),
                                      .pause = IoPause{"read", "*/dir"},
                                      .whileRunning = [&](RunningVek& vek) {
                                        ASSERT_TRUE(vek.waitForPause());
                                        std::FILE* out = std::fopen(file.c_str(), "ab");
                                        std::fwrite(appended.data(), 1, appended.size(), out);
                                        std::fclose(out);
                                        vek.resume();
                                      }});
  EXPECT_EQ(run.status, 8);
  EXPECT_EQ(run.err, "dir: changed while it was being cleaned\n");
  EXPECT_EQ(readFile(file), concat({CLEANED, appended}));
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
}

// The header appended under the lock must be in the result: 2, 1 and then 3 become 1, 2, 3. A
// cleaning that did not wait would miss it or report a change.
TEST(BusyCleaning, AWriterThatHoldsTheLockIsWaitedFor) {
  TempDir dir;
  fs::path file = dir.write("dir", UNORDERED);
  // Not inherited by vek, whose copy would hold the lock on.
  int writer = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_EQ(flock(writer, LOCK_EX), 0);
  const Bytes appended = numbered(3, "a title");
  VekRun run =
      runVek({"-c", "dir"}, {.workingDirectory = dir.path(), .whileRunning = [&](RunningVek&) {
                               // Time for the cleaning to reach the lock and wait.
                               std::this_thread::sleep_for(std::chrono::milliseconds(200));
                               ASSERT_EQ(write(writer, appended.data(), appended.size()),
                                         static_cast<ssize_t>(appended.size()));
                               // Closing the only descriptor of this open file also drops its
                               // flock, which lets the waiting vek go on.
                               close(writer);
                             }});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(file), concat({CLEANED, appended}));
}

constexpr uid_t OWNER = 4242;
constexpr uid_t OTHER_MEMBER = 4244;
constexpr gid_t GROUP = 4343;

// Cleaning puts a new file in the old one's place, and a new file belongs to whoever runs vek.
// Root may give it to anyone and the owner may give it to a group of its own, but another member
// cannot give it to OWNER, so that run must refuse.
TEST(BusyCleaning, TheFileKeepsItsOwnerAndGroupOrIsLeftAlone) {
  if (geteuid() != 0) {
    GTEST_SKIP() << "the users of this test can only be switched to by root";
  }
  struct Case {
    std::string what;
    std::optional<RunAs> runAs;
    int status;
    std::string err;
    Bytes left;
  };
  const Case cases[] = {
      {"root", std::nullopt, 0, "", CLEANED},
      {"the owner, a member of the group", RunAs{OWNER, OWNER, {GROUP}}, 0, "", CLEANED},
      {"another member of the group", RunAs{OTHER_MEMBER, OTHER_MEMBER, {GROUP}}, 4,
       "dir: cannot keep the file's owner and group\n", UNORDERED},
  };
  for (const Case& one : cases) {
    TempDir dir;
    // Every user may create files here, so the third case is refused over ownership and not for
    // want of a temporary file.
    fs::permissions(dir.path(), fs::perms::all); // a shared folder
    fs::path file = dir.write("dir", UNORDERED);
    ASSERT_EQ(chown(file.c_str(), OWNER, GROUP), 0);
    // Group write access lets the other member change the file itself, which again leaves
    // ownership as the one obstacle.
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(), .runAs = one.runAs});
    EXPECT_EQ(run.status, one.status) << one.what;
    EXPECT_EQ(run.err, one.err) << one.what;
    EXPECT_EQ(readFile(file), one.left) << one.what;
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, OWNER) << one.what;
    EXPECT_EQ(status.st_gid, GROUP) << one.what;
    // The mask drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0664u) << one.what;
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"}) << one.what;
  }
}

} // namespace
