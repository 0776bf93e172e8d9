#pragma once

#include <optional>
#include <string>
#include <sys/stat.h>

#include "files/file_failure.h"
#include "files/input_file.h"
#include "files/replace_file.h"

// A regular file read and then replaced by a new one written beside it. It prints nothing: each
// step returns what failed, and the caller reports it.
class InPlaceReplacement {
public:
  // Opens name without waiting on a FIFO (Step::OpenInput), refuses anything but a regular file
  // (Step::NotRegular), locks it (Step::OpenInput), so that a writer that locks it waits until the
  // new file stands in its place, and finds the file that this open reached (Step::Open), so that
  // the rename goes to it or nowhere (Step::Refused when the name leads elsewhere).
  FileResult open(const char* name);
  // Makes the temporary file, which takes the extended attributes of the file read now and its
  // owner, group, permissions and access ACL at the commit (Step::MakeTemporary,
  // Step::KeepAttributes); refuses a file with other hard links (Step::HardLinks).
  FileResult createTemporary();
  // Renames the new file over the name, refusing (Step::Refused) when the name has come to lead
  // elsewhere, or the file has grown, been written or changed its status (a chmod), since it was
  // read (Step::KeepOwner, Step::KeepPermissions, Step::KeepAttributes as well).
  FileResult commit();
  // True when the name still leads to the file read, as it was read.
  bool isUnchanged() const { return replacement_.isUnchanged(read_); }

  InputFile& input() { return *input_; }
  int descriptor() const { return input_->descriptor(); }
  const struct stat& read() const { return read_; }
  OutputFile& output() { return replacement_.output(); }
  const std::string& folderName() const { return replacement_.folderName(); }

private:
  std::optional<InputFile> input_;
  struct stat read_ {};
  SafeReplacement replacement_;
};

// The exit status for a failure of an in-place replacement.
int inPlaceFailureStatus(const FileFailure& failure);
