#include "files/output_target.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The errors of a folder that its user may not add a file to; any other error is the folder's
// or the disk's, and would meet a write in place as well.
bool isRefusedByPermissions(const FileFailure& failure) {
  return failure.step == FileFailure::Step::MakeTemporary &&
         (failure.error == EACCES || failure.error == EPERM);
}

} // namespace

FileResult OutputTarget::open(const InputFile& input, const char* name) {
  if (isSameFile(input.descriptor(), name)) {
    return FileFailure{FileFailure::Step::SameFile};
  }
  struct stat named {};
  if (stat(name, &named) == 0 && !S_ISREG(named.st_mode)) {
    return openInPlace(name, true);
  }
  if (FileResult failure = replacement_.resolve(name)) {
    return failure;
  }
  const std::optional<struct stat>& old = replacement_.existing();
  if (!old) {
    return replacement_.createTemporary();
  }
  // A rename would leave the other names with the old bytes.
  if (old->st_nlink > 1) {
    return openInPlace(name, false);
  }
  if (FileResult failure = replacement_.createTemporary()) {
    return isRefusedByPermissions(*failure) ? openInPlace(name, false) : failure;
  }
  // Written in place, the file stays its owner's.
  if (!replacement_.takeOwnerAndGroup(*old)) {
    replacement_.discard();
    return openInPlace(name, false);
  }
  if (!replacement_.takePermissions(*old)) {
    int reason = errno;
    replacement_.discard();
    return FileFailure{FileFailure::Step::Open, reason};
  }
  return std::nullopt;
}

FileResult OutputTarget::openInPlace(const char* name, bool isDevice) {
  // A device emptied later, as -a's output would be, is opened for reading too: the open of a
  // FIFO then does not wait for a reader, and -a's test that the output can seek refuses it.
  int access = isDevice && emptying_ == Emptying::AtFirstWrite ? O_RDWR : O_WRONLY;
  int flags = access | O_CREAT | O_CLOEXEC | (emptying_ == Emptying::AtOpen ? O_TRUNC : 0);
  inPlace_ = OutputFile(::open(name, flags, 0666));
  if (!inPlace_.isOpen()) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  struct stat opened {};
  if (fstat(inPlace_.descriptor(), &opened) != 0) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  // A device can be neither emptied nor synced, and needs neither.
  isRegular_ = S_ISREG(opened.st_mode);
  emptied_ = emptying_ == Emptying::AtOpen || !isRegular_;
  return std::nullopt;
}

int OutputTarget::descriptor() const {
  return inPlace_.isOpen() ? inPlace_.descriptor() : replacement_.output().descriptor();
}

bool OutputTarget::write(std::span<const unsigned char> bytes) {
  if (!inPlace_.isOpen()) {
    return replacement_.output().write(bytes);
  }
  if (!emptied_) {
    if (ftruncate(inPlace_.descriptor(), 0) != 0) {
      return false;
    }
    emptied_ = true;
  }
  return inPlace_.write(bytes);
}

bool OutputTarget::writeAt(std::uint64_t position, std::span<const unsigned char> bytes) {
  return inPlace_.isOpen() ? inPlace_.writeAt(position, bytes)
                           : replacement_.output().writeAt(position, bytes);
}

bool OutputTarget::close() {
  FileResult failure = finish();
  if (failure) {
    errno = failure->error;
  }
  return !failure;
}

FileResult OutputTarget::finish() {
  if (!inPlace_.isOpen()) {
    return replacement_.commit();
  }
  bool synced =
      durability_ == SafeReplacement::Durability::Unsynced || !isRegular_ || inPlace_.sync();
  if (!synced || !inPlace_.close()) {
    return FileFailure{FileFailure::Step::Write, errno};
  }
  return std::nullopt;
}
