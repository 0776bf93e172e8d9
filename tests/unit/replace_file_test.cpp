#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "files/messages.h"
#include "files/replace_file.h"
#include "support/memory_stream.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

const Bytes OLD_CONTENTS = bytesOf("old contents");
const Bytes NEW_CONTENTS = bytesOf("new contents, a little longer");

std::string errorReport(const fs::path& name, int error) {
  return name.string() + ": " + std::strerror(error) + "\n";
}

// The message a mode gives for the failure, as text; "" for none.
std::string messageFor(const fs::path& name, const SafeReplacement& replacement,
                       const FileResult& failure) {
  MemoryOutput err;
  if (failure) {
    // The folder comes from the replacement because a temporary file that cannot be created is
    // reported with its folder as well as the name.
    reportFileFailure(err.stream(), name.c_str(), replacement.folderName(), *failure);
  }
  return err.text();
}

// Prepares a replacement of the file that name leads to, as a caller that opened it does.
FileResult prepare(SafeReplacement& replacement, const fs::path& name) {
  struct stat opened {};
  bool exists = stat(name.c_str(), &opened) == 0;
  FileResult failure = replacement.resolve(name.c_str(), exists ? &opened : nullptr);
  return failure ? failure : replacement.createTemporary();
}

// Prepares a replacement of name and writes the new contents into it.
FileResult prepareAndWrite(SafeReplacement& replacement, const fs::path& name) {
  FileResult failure = prepare(replacement, name);
  if (!failure) {
    EXPECT_TRUE(replacement.output().write(NEW_CONTENTS));
  }
  return failure;
}

TEST(SafeReplacement, TheNewContentsTakeTheNameOnlyWhenCommitted) {
  TempDir dir;
  fs::path file = dir.write("dir", OLD_CONTENTS);
  {
    // Never committed: its destruction at the end of this block has to remove the temporary file
    // and leave the old contents.
    SafeReplacement abandoned;
    ASSERT_FALSE(prepareAndWrite(abandoned, file));
    EXPECT_EQ(fileNamesIn(dir.path()).size(), 2u); // the temporary file beside it
  }
  EXPECT_EQ(readFile(file), OLD_CONTENTS);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});

  SafeReplacement replacement;
  ASSERT_FALSE(prepareAndWrite(replacement, file));
  EXPECT_EQ(messageFor(file, replacement, replacement.commit()), "");
  EXPECT_EQ(readFile(file), NEW_CONTENTS);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});
}

TEST(SafeReplacement, ALinkIsFollowedOnceAndKept) {
  TempDir dir;
  fs::path target = dir.write("target", OLD_CONTENTS);
  fs::path other = dir.write("other", OLD_CONTENTS);
  fs::path link = dir.file("link");
  // The link's text is relative, so it has to be resolved against the link's own folder, not the
  // working directory.
  fs::create_symlink("target", link);
  SafeReplacement replacement;
  ASSERT_FALSE(prepareAndWrite(replacement, link));
  // Pointed elsewhere after the resolving, the link no longer decides where the file goes.
  fs::remove(link);
  fs::create_symlink("other", link);
  // The file resolved by prepare, target, is the one replaced; other, where the link points by
  // now, keeps its old contents.
  EXPECT_FALSE(replacement.commit());
  EXPECT_EQ(readFile(target), NEW_CONTENTS);
  EXPECT_EQ(readFile(other), OLD_CONTENTS);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"link", "other", "target"}));
}

// A folder that takes the file's name before the rename is another file there: the commit is
// refused, the folder left as it is and the temporary file removed. (A rename that fails is a
// write failure of the end-to-end tests.)
TEST(SafeReplacement, ANameThatLeadsElsewhereByTheRenameIsLeftAndNothingRemains) {
  TempDir dir;
  fs::path file = dir.write("dir", OLD_CONTENTS);
  SafeReplacement replacement;
  ASSERT_FALSE(prepareAndWrite(replacement, file));
  fs::remove(file);
  fs::create_directory(file);
  dir.write("dir/inside", {});
  FileResult failure = replacement.commit();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->step, FileFailure::Step::Refused);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"dir"});
  EXPECT_EQ(fileNamesIn(file), std::vector<std::string>{"inside"});
}

TEST(SafeReplacement, RefusalsBeforeAnyWriting) {
  TempDir dir;
  fs::path readOnly = dir.write("read-only", OLD_CONTENTS);
  fs::permissions(readOnly, fs::perms::owner_read);
  fs::create_directory(dir.file("closed"));
  fs::path inClosed = dir.write("closed/dir", OLD_CONTENTS);
  fs::permissions(dir.file("closed"), fs::perms::owner_read | fs::perms::owner_exec);
  struct Case {
    fs::path name;
    std::string err;
  };
  std::vector<Case> cases = {
      {dir.file("missing/dir"), errorReport(dir.file("missing/dir"), ENOENT)},
      {dir.file("read-only/dir"), errorReport(dir.file("read-only/dir"), ENOTDIR)},
  };
  // Root may write every file and folder.
  if (geteuid() != 0) {
    cases.push_back({readOnly, errorReport(readOnly, EACCES)});
    cases.push_back({inClosed, inClosed.string() + ": cannot create a temporary file in " +
                                   dir.file("closed").string() + ": " + std::strerror(EACCES) +
                                   "\n"});
  }
  for (const Case& one : cases) {
    SafeReplacement replacement;
    FileResult failure = prepare(replacement, one.name);
    EXPECT_TRUE(failure);
    EXPECT_EQ(messageFor(one.name, replacement, failure), one.err);
  }
  EXPECT_EQ(readFile(readOnly), OLD_CONTENTS);
  EXPECT_EQ(fileNamesIn(dir.file("closed")), std::vector<std::string>{"dir"});
}

} // namespace
