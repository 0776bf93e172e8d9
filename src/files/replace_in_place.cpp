/*
 * Replaces a regular file on the strength of the status taken when it was opened: open records it
 * in read_, createTemporary passes it on for the new file's access, and commit renames only while
 * the name still matches it. The calls must come in that order, because the later ones use the
 * opened input and the folder that open resolved.
 */
#include "files/replace_in_place.h"

#include <cerrno>
#include <sys/file.h>

#include "files/exit_status.h"

FileResult InPlaceReplacement::open(const char* name) {
  input_.emplace(openInput(name, InputWait::NotAtAll));
  if (!*input_) {
    return FileFailure{FileFailure::Step::OpenInput, errno};
  }
  if (!input_->isRegular()) {
    return FileFailure{FileFailure::Step::NotRegular};
  }
  // The status is taken only once the lock is held, so it includes what an earlier holder wrote
  // while this call waited. If that holder renamed another file over the name, resolve finds a
  // different inode and refuses.
  if (flock(input_->descriptor(), LOCK_EX) != 0 || fstat(input_->descriptor(), &read_) != 0) {
    return FileFailure{FileFailure::Step::OpenInput, errno};
  }
  return replacement_.resolve(name, &read_);
}

FileResult InPlaceReplacement::createTemporary() {
  // The other names would keep the old bytes.
  if (read_.st_nlink > 1) {
    return FileFailure{FileFailure::Step::HardLinks};
  }
  if (FileResult failure = replacement_.createTemporary()) {
    return failure;
  }
  replacement_.keepAccessOf(read_);
  return replacement_.takeAttributes(input_->descriptor());
}

FileResult InPlaceReplacement::commit() {
  return replacement_.commit([this] { return isUnchanged(); });
}

int inPlaceFailureStatus(const FileFailure& failure) {
  switch (failure.step) {
  case FileFailure::Step::OpenInput:
    return STATUS_CANNOT_OPEN_INPUT;
  case FileFailure::Step::Refused:
    return STATUS_CHANGED_MEANWHILE;
  case FileFailure::Step::Write:
  case FileFailure::Step::SyncFolder:
    return STATUS_WRITE_FAILED;
  case FileFailure::Step::SameFile:
  case FileFailure::Step::Open:
  case FileFailure::Step::NotRegular:
  case FileFailure::Step::MakeTemporary:
  case FileFailure::Step::KeepOwner:
  case FileFailure::Step::KeepPermissions:
  case FileFailure::Step::KeepAttributes:
  case FileFailure::Step::HardLinks:
    break;
  }
  return STATUS_CANNOT_OPEN_OUTPUT;
}
