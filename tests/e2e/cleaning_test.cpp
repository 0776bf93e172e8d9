/*
 * Runs vek -c on directory files in temporary folders and checks its exit status, its messages,
 * the bytes left in the file and the names left in the folder. Successful runs must leave one
 * header for each number in ascending order, while failing ones must leave the file byte for byte
 * as it was and no temporary file beside it. Failures are brought about by damaged input, by
 * limits on memory and file size, by injected errors of system calls and by a locked folder. Each
 * expected file is built from the same header helpers as the input, so whole contents can be
 * compared.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <random>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

// Headers numbered count down to 1, so that cleaning turns their order round.
Bytes descending(int count) {
  Bytes directory;
  // The counter is signed and stops before 0, a number that cleaning drops; a count of 0 gives an
  // empty file.
  for (int fileNumber = count; fileNumber > 0; --fileNumber) {
    Bytes one = numbered(static_cast<std::uint32_t>(fileNumber), "a title of some length");
    directory.insert(directory.end(), one.begin(), one.end());
  }
  return directory;
}

// Of 7, 0, 3, 7 and a final byte 0xAA, only 3 and the second 7 remain: the later header of a
// number wins, number 0 is dropped and so is the trailing 0xAA. The second round starts from that
// result and must reproduce it.
TEST(Cleaning, KeepsTheLastOfEachNumberInOrderAndCleaningAgainChangesNothing) {
  TempDir dir;
  fs::path file = dir.write(
      "dir",
      concat({numbered(7, "first"), numbered(0), numbered(3), numbered(7, "second"), {0xAA}}));
  Bytes cleaned = concat({numbered(3), numbered(7, "second")});
  for (int time = 1; time <= 2; ++time) {
    VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 0) << "cleaning number " << time;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(file), cleaned) << "cleaning number " << time;
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
  }
  // Listing the result shows that vek can read its own output without a complaint.
  VekRun listing = runVek({"-d", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(listing.status, 0);
  EXPECT_EQ(listing.err, "");
}

// A file that is already clean is not written at all: the same file, the same time, no
// temporary file beside it, even where every write and rename in the folder would fail.
TEST(Cleaning, ACleanFileIsLeftAsItStands) {
  TempDir dir;
  // The largest 32-bit number comes last. Compared as a signed value it would be -1 and sort
  // first, and the file would then count as unordered.
  Bytes directory = concat({numbered(1, "one"), numbered(2, "two"), numbered(0xFFFFFFFF)});
  fs::path file = dir.write("dir", directory);
  // The access time comes first, then the modification time. Its odd nanoseconds would expose a
  // file that was rewritten and given its old time back in whole seconds only.
  const timespec old[2] = {{1000000000, 0}, {1000000000, 123456789}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);
  for (const char* call : {"write", "rename"}) {
    VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(),
                                        .ioFailure = IoFailure{call, dir.path().string() + "/*"}});
    EXPECT_EQ(run.status, 0) << call;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "") << call;
    struct stat after {};
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    // A new file renamed into place would have another inode number even if its contents and time
    // were the same.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(readFile(file), directory);
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
  }
}

TEST(Cleaning, ADamagedFileIsLeftAsItWas) {
  Bytes bad = numbered(2, "damaged");
  bad[12] += 1; // a title byte: the computed sum is one more than the stored one
  // The last three bytes are the terminator, and the two before them hold the sum, low byte first.
  // The warning prints the computed sum, hence the one added to the stored value below.
  unsigned storedSum = bad[bad.size() - 5] | (bad[bad.size() - 4] << 8);
  char warning[64];
  std::snprintf(warning, sizeof warning, "Warning: dir: header checksum error (%04x)\n",
                storedSum + 1);
  Bytes cutShort = numbered(3);
  cutShort.erase(cutShort.end() - 3, cutShort.end()); // no terminator
  struct Case {
    Bytes directory;
    std::string err;
  };
  // Each file also holds intact headers, and the first two have them out of order, so a run that
  // cleaned what it could would change the bytes. Unlike the 0xAA of the first test, a trailing
  // 0x41 is refused.
  const Case cases[] = {
      {concat({numbered(3), bad, numbered(1)}), warning},
      {concat({numbered(3), numbered(1), {0x41}}), "dir: no Pacsat File Header\n"},
      {concat({numbered(1), cutShort}), "dir: incomplete Pacsat File Header\n"},
  };
  for (const Case& one : cases) {
    TempDir dir;
    fs::path file = dir.write("dir", one.directory);
    VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 3) << one.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, one.err);
    EXPECT_EQ(readFile(file), one.directory) << one.err;
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
  }
}

TEST(Cleaning, AMissingFileGivesStatusTwo) {
  TempDir dir;
  VekRun run = runVek({"-c", "missing"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, errorReport("missing", ENOENT));
  // The empty list shows that the missing file was not created either.
  EXPECT_EQ(fileNamesIn(dir.path()), Names{});
}

TEST(Cleaning, RunningOutOfMemoryLeavesTheFileAsItWas) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any useful limit";
#endif
  if (runsEmulated()) {
    GTEST_SKIP() << "the limit would bind the emulator, which needs more address space than vek";
  }
  // The limit is 16 MiB and the loop below builds at least 64 MiB, so vek cannot hold the file.
  // The numbers 1 to 1000 repeat throughout, which makes the input large although its cleaned form
  // would be small.
  const long limit = 16L << 20;
  Bytes block = descending(1000);
  Bytes directory;
  while (directory.size() < 4 * static_cast<std::size_t>(limit)) {
    directory.insert(directory.end(), block.begin(), block.end());
  }
  TempDir dir;
  fs::path file = dir.write("dir", directory);
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(), .addressSpaceLimit = limit});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, "Out of memory!\n");
  // Comparing inside EXPECT_TRUE keeps a failure from printing many megabytes of bytes.
  EXPECT_TRUE(readFile(file) == directory);
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
}

TEST(Cleaning, LargeFileThatIsNoDirectoryFileIsRefusedWithoutReadingIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than any useful limit";
#endif
  if (runsEmulated()) {
    GTEST_SKIP() << "the limit would bind the emulator, which needs more address space than vek";
  }
  TempDir dir;
  // Sparse: 2 GiB that take no disk space, far more than the limit lets vek hold.
  fs::path file = dir.write("big", bytesOf("MZ"));
  // With 64 MiB of address space, trying to hold 2 GiB would end in the out of memory status 5.
  // Status 3 shows that the start of the file was enough to refuse it.
  const std::uintmax_t size = std::uintmax_t{2} << 30;
  fs::resize_file(file, size);
  fs::file_time_type written = fs::last_write_time(file);
  VekRun run =
      runVek({"-c", "big"},
             {.workingDirectory = dir.path(), .addressSpaceLimit = 64L << 20, .timeLimit = 10});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "big: no Pacsat File Header\n");
  EXPECT_EQ(fs::file_size(file), size);
  EXPECT_EQ(fs::last_write_time(file), written);
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"big"});
}

TEST(Cleaning, TheFileKeepsItsPermissionBits) {
  TempDir dir;
  fs::path file = dir.write("dir", descending(3));
  // Bits that the usual umask would take away from a new file.
  const fs::perms bits = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write |
                         fs::perms::others_read | fs::perms::others_write;
  // These bits are 0626. A file created under a umask of 022 would get at most 0604 of them, so
  // they must be set on the new file after it is created.
  fs::permissions(file, bits);
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(fs::status(file).permissions(), bits);
  EXPECT_EQ(readFile(file),
            concat({numbered(1, "a title of some length"), numbered(2, "a title of some length"),
                    numbered(3, "a title of some length")}));
}

TEST(Cleaning, ASymbolicLinkStaysALinkAndTheFileItLeadsToIsRewritten) {
  TempDir dir;
  fs::create_directory(dir.file("links"));
  fs::create_directory(dir.file("files"));
  fs::path target = dir.write("files/dir", concat({numbered(2), numbered(1)}));
  fs::path link = dir.file("links/dir");
  // The link's path is relative to links, not to the working directory. The new file has to
  // replace files/dir; a rename onto the path given on the command line would turn the link into a
  // plain file.
  fs::create_symlink("../files/dir", link);
  VekRun run = runVek({"-c", "links/dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "../files/dir");
  EXPECT_EQ(readFile(target), concat({numbered(1), numbered(2)}));
  EXPECT_EQ(fileNamesIn(dir.file("links")), Names{"dir"});
  EXPECT_EQ(fileNamesIn(dir.file("files")), Names{"dir"});
}

// Makes a folder refuse new files: its read-only bits stop every user but root, and the
// immutable attribute, where the file system has it, stops root as well.
class LockedFolder {
public:
  // Removes all access first and then gives the owner read and search back, which makes 0500:
  // files inside can still be reached, but none added. The attribute is set last, because an
  // immutable folder refuses changes to its permission bits.
  explicit LockedFolder(fs::path path) : path_(std::move(path)) {
    fs::permissions(path_, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all,
                    fs::perm_options::remove);
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::add);
    immutable_ = geteuid() == 0 && setImmutable(true);
  }
  // Undoes the steps in reverse: while the attribute is set, the permission bits cannot change.
  // Without this the temporary folder could not be deleted.
  ~LockedFolder() {
    if (immutable_) {
      setImmutable(false);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add);
  }
  // A copy would unlock the folder when it was destroyed, while the first object still counted on
  // the lock.
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;

private:
  // Reads the attributes, changes the one bit and writes them back, so the folder's others are
  // kept. Returns false when the folder cannot be opened or the file system refuses, and nothing
  // is written unless the reading worked.
  bool setImmutable(bool on) {
    int descriptor = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    int flags = 0;
    bool done = descriptor >= 0 && ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    if (descriptor >= 0) {
      close(descriptor);
    }
    return done;
  }

  fs::path path_;
  // True only if this object set the attribute, so that the destructor clears nothing it did not
  // set.
  bool immutable_ = false;
};

TEST(Cleaning, AFolderThatTakesNoNewFileGivesStatusFour) {
  TempDir dir;
  fs::create_directory(dir.file("locked"));
  Bytes directory = concat({numbered(2), numbered(1)});
  fs::path file = dir.write("locked/dir", directory);
  // Declared after dir and so destroyed before it, which makes the folder writable again in time
  // for its removal. The file has to be written before this line.
  LockedFolder locked(dir.file("locked"));
  int probe = open(dir.file("locked/probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  // Saved at once, since later calls may overwrite errno. The reason depends on which lock took
  // hold, such as EACCES from the permission bits or EPERM from the attribute, and vek must report
  // the same one.
  int refusal = errno;
  if (probe >= 0) {
    close(probe);
    fs::remove(dir.file("locked/probe"));
    GTEST_SKIP() << "this user can create files in a read-only folder";
  }
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.file("locked")});
  EXPECT_EQ(run.status, 4);
  EXPECT_EQ(run.err, std::string("dir: cannot create a temporary file in .: ") +
                         std::strerror(refusal) + "\n");
  EXPECT_EQ(readFile(file), directory);
  EXPECT_EQ(fileNamesIn(dir.file("locked")), Names{"dir"});
}

TEST(Cleaning, AWriteThatFailsLeavesTheFileAsItWas) {
  TempDir dir;
  // The titles alone take 200 times 22, or 4400 bytes, so the new contents cannot fit in the 4096
  // that the run below may write.
  Bytes directory = descending(200);
  fs::path file = dir.write("dir", directory);
  // Files may grow to only a part of the new contents, as on a device that is full.
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path(), .fileSizeLimit = 4096});
  EXPECT_EQ(run.status, 6);
  EXPECT_EQ(run.err, errorReport("dir", EFBIG));
  EXPECT_EQ(readFile(file), directory);
  EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"});
}

// A file large enough to be cleaned in parts on threads, where processors allow: shuffled
// numbers, a quarter of them twice with another title. The cleaned file, as the last header of
// each number in ascending order, goes in cleaned.
Bytes largeShuffled(Bytes& cleaned) {
  // A fixed seed gives the same order on every run with the same library, so a failure can be
  // repeated.
  std::mt19937 random(2027);
  std::vector<std::uint32_t> numbers(300000);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    numbers[i] = static_cast<std::uint32_t>(i + 1);
  }
  std::shuffle(numbers.begin(), numbers.end(), random);
  Bytes directory;
  std::map<std::uint32_t, Bytes> lastOfNumber;
  // Makes 375000 headers: the first 300000 use each number once, then the index wraps and the
  // first 75000 shuffled numbers come again with the later title.
  for (std::size_t i = 0; i < numbers.size() * 5 / 4; ++i) {
    std::uint32_t fileNumber = numbers[i % numbers.size()];
    Bytes one = numbered(fileNumber, i < numbers.size() ? "first title" : "the later title");
    directory.insert(directory.end(), one.begin(), one.end());
    // A repeated number overwrites its earlier header, and the map's key order later gives the
    // ascending order of the cleaned file.
    lastOfNumber[fileNumber] = one;
  }
  for (const auto& [fileNumber, one] : lastOfNumber) {
    cleaned.insert(cleaned.end(), one.begin(), one.end());
  }
  return directory;
}

TEST(Cleaning, ALargeFileIsCleanedAndAWriteFailingAnywhereLeavesItAsItWas) {
  TempDir dir;
  Bytes cleaned;
  Bytes directory = largeShuffled(cleaned);
  ASSERT_GT(directory.size(), std::size_t{9} << 20);
  fs::path file = dir.write("dir", directory);
  // The write fails at the very start, at two points further in, and ten bytes before the end,
  // when nearly all of the new contents are out. The file is written once before the loop, so each
  // round also relies on the one before having left it whole.
  for (unsigned long long after : {0ULL, 3ULL << 20, 8ULL << 20, cleaned.size() - 10ULL}) {
    VekRun run =
        runVek({"-c", "dir"},
               {.workingDirectory = dir.path(),
                .ioFailure = IoFailure{"write", dir.path().string() + "/*", after, ENOSPC}});
    EXPECT_EQ(run.status, 6) << "after " << after;
    EXPECT_EQ(run.err, errorReport("dir", ENOSPC)) << "after " << after;
    EXPECT_TRUE(readFile(file) == directory) << "after " << after;
    EXPECT_EQ(fileNamesIn(dir.path()), Names{"dir"}) << "after " << after;
  }
  // The same file without an injected failure: the failed runs must have left nothing that hinders
  // a later one.
  VekRun run = runVek({"-c", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(readFile(file) == cleaned);
}

} // namespace
