#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/replace_file.h"
#include "support/memory_stream.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

const Bytes OLD_CONTENTS = bytesOf("old contents");
const Bytes NEW_CONTENTS = bytesOf("new contents, a little longer");

bool writeNewContents(std::FILE* out) {
  return std::fwrite(NEW_CONTENTS.data(), 1, NEW_CONTENTS.size(), out) == NEW_CONTENTS.size();
}

std::string errorReport(const fs::path& name, int error) {
  return name.string() + ": " + std::strerror(error) + "\n";
}

TEST(ReplaceFile, TheNewContentsTakeTheFilesPlace) {
  TempDir dir;
  fs::path file = dir.write("dir", OLD_CONTENTS);
  MemoryOutput err;
  EXPECT_EQ(replaceFile(file.c_str(), writeNewContents, err.stream()), STATUS_OK);
  EXPECT_EQ(err.text(), "");
  EXPECT_EQ(readFile(file), NEW_CONTENTS);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});
}

TEST(ReplaceFile, AFailedWriteLeavesTheFileAndNoTemporaryFile) {
  TempDir dir;
  fs::path file = dir.write("dir", OLD_CONTENTS);
  MemoryOutput err;
  auto failingWrite = [](std::FILE* out) {
    writeNewContents(out);
    errno = ENOSPC;
    return false;
  };
  EXPECT_EQ(replaceFile(file.c_str(), failingWrite, err.stream()), STATUS_WRITE_FAILED);
  EXPECT_EQ(err.text(), errorReport(file, ENOSPC));
  EXPECT_EQ(readFile(file), OLD_CONTENTS);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});
}

TEST(ReplaceFile, AFailedRenameRemovesTheTemporaryFile) {
  TempDir dir;
  fs::path file = dir.write("dir", OLD_CONTENTS);
  MemoryOutput err;
  // While the new contents are written, a folder takes the file's name: nothing can be renamed
  // over it.
  auto writeThenBlockTheName = [&](std::FILE* out) {
    fs::remove(file);
    fs::create_directory(file);
    dir.write("dir/inside", {});
    return writeNewContents(out);
  };
  EXPECT_EQ(replaceFile(file.c_str(), writeThenBlockTheName, err.stream()), STATUS_WRITE_FAILED);
  EXPECT_EQ(err.text(), errorReport(file, EISDIR));
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});
  EXPECT_EQ(fileNamesIn(file), std::vector<std::string>{"inside"});
}

TEST(ReplaceFile, AFileThatMayNotBeWrittenIsKept) {
  if (geteuid() == 0) {
    GTEST_SKIP() << "root may write every file";
  }
  TempDir dir;
  fs::path file = dir.write("dir", OLD_CONTENTS);
  fs::permissions(file, fs::perms::owner_read);
  MemoryOutput err;
  EXPECT_EQ(replaceFile(file.c_str(), writeNewContents, err.stream()), STATUS_CANNOT_OPEN_OUTPUT);
  EXPECT_EQ(err.text(), errorReport(file, EACCES));
  EXPECT_EQ(readFile(file), OLD_CONTENTS);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});
}

TEST(ReplaceFile, OnlyARegularFileIsReplaced) {
  TempDir dir;
  fs::path pipe = dir.file("pipe");
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  MemoryOutput err;
  bool written = false;
  auto noteWriting = [&](std::FILE*) { return written = true; };
  EXPECT_EQ(replaceFile(pipe.c_str(), noteWriting, err.stream()), STATUS_CANNOT_OPEN_OUTPUT);
  EXPECT_EQ(err.text(), errorReport(pipe, ENOTSUP));
  EXPECT_FALSE(written);
  EXPECT_TRUE(fs::is_fifo(pipe));
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"pipe"});
}

} // namespace
