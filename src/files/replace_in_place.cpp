/*
 * Rewrites a regular file through a replacement, with checks that the file read is the one
 * replaced. The calls go in the order open, createTemporary, commit. open records the locked
 * file's status in read_; createTemporary copies owner, group and permissions from it, and commit
 * compares the name with it just before the rename.
 */
#include "files/replace_in_place.h"

#include <cerrno>
#include <sys/file.h>

#include "files/exit_status.h"

namespace {

bool isSameInode(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

} // namespace

FileResult InPlaceReplacement::open(const char* name) {
  input_.emplace(openInput(name, InputWait::NotAtAll));
  if (!*input_) {
    return FileFailure{FileFailure::Step::OpenInput, errno};
  }
  if (!input_->isRegular()) {
    return FileFailure{FileFailure::Step::NotRegular};
  }
  // The status is taken after the wait for the lock, so read_ includes what an earlier holder
  // wrote.
  if (flock(input_->descriptor(), LOCK_EX) != 0 || fstat(input_->descriptor(), &read_) != 0) {
    return FileFailure{FileFailure::Step::OpenInput, errno};
  }
  if (FileResult failure = replacement_.resolve(name)) {
    return failure;
  }
  // The name was looked up twice, for the open and in resolve; a switch or removal in between
  // shows here.
  if (!replacement_.existing() || !isSameInode(*replacement_.existing(), read_)) {
    return FileFailure{FileFailure::Step::Refused};
  }
  return std::nullopt;
}

FileResult InPlaceReplacement::createTemporary() {
  if (FileResult failure = replacement_.createTemporary()) {
    return failure;
  }
  if (!replacement_.takeOwnerAndGroup(read_)) {
    return FileFailure{FileFailure::Step::KeepOwner, errno};
  }
  if (!replacement_.takePermissions(read_)) {
    return FileFailure{FileFailure::Step::KeepPermissions, errno};
  }
  return std::nullopt;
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
  // Listed without a default, so that a compiler can warn of a step added later.
  case FileFailure::Step::SameFile:
  case FileFailure::Step::Open:
  case FileFailure::Step::NotRegular:
  case FileFailure::Step::MakeTemporary:
  case FileFailure::Step::KeepOwner:
  case FileFailure::Step::KeepPermissions:
    break;
  }
  return STATUS_CANNOT_OPEN_OUTPUT;
}
