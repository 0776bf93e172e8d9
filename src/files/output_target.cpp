#include "files/output_target.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/interruption.h"

namespace {

// The errors of a folder that its user may not add a file to; any other error is the folder's
// or the disk's, and would meet a write in place as well.
bool isRefusedByPermissions(const FileFailure& failure) {
  return failure.step == FileFailure::Step::MakeTemporary &&
         (failure.error == EACCES || failure.error == EPERM);
}

bool isLink(const char* name) {
  struct stat status {};
  return lstat(name, &status) == 0 && S_ISLNK(status.st_mode);
}

} // namespace

FileResult OutputTarget::open(const InputFile& input, const char* name) {
  if (isSameFile(input.descriptor(), name)) {
    return FileFailure{FileFailure::Step::SameFile};
  }
  struct stat named {};
  if (stat(name, &named) == 0 && !S_ISREG(named.st_mode)) {
    return openDevice(name);
  }
  // The system's own open decides where a link may lead; the file it reaches is the one
  // replaced, or written in place.
  OutputFile opened(::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!opened.isOpen() && errno == ENOENT && isLink(name)) {
    return createThroughLink(name);
  }
  if (!opened.isOpen()) {
    if (errno != ENOENT) {
      return FileFailure{FileFailure::Step::Open, errno};
    }
    if (FileResult failure = replacement_.resolve(name, nullptr)) {
      return failure;
    }
    return replacement_.createTemporary();
  }
  struct stat old {};
  if (fstat(opened.descriptor(), &old) != 0) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  // A rename would leave the other names with the old bytes; a name pointed elsewhere since the
  // open leaves the file that was opened as the one to write.
  if (!S_ISREG(old.st_mode) || old.st_nlink > 1 || replacement_.resolve(name, &old)) {
    return writeInPlace(std::move(opened));
  }
  if (FileResult failure = replacement_.createTemporary()) {
    return isRefusedByPermissions(*failure) ? writeInPlace(std::move(opened)) : failure;
  }
  // Written in place, the file stays its owner's and keeps its attributes.
  if (!replacement_.mayTakeOwnerAndGroup(old) || replacement_.takeAttributes(opened.descriptor())) {
    replacement_.discard();
    return writeInPlace(std::move(opened));
  }
  replacement_.keepAccessOf(old);
  return std::nullopt;
}

FileResult OutputTarget::createThroughLink(const char* name) {
  // Made where the open puts it, and taken away again at once: the new file takes the name only
  // when whole, as it would without the link.
  InterruptionsHeld held;
  OutputFile made(::open(name, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600));
  if (!made.isOpen()) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  struct stat created {};
  if (fstat(made.descriptor(), &created) != 0) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  if (FileResult failure = replacement_.resolve(name, &created)) {
    return failure;
  }
  if (created.st_size == 0 && created.st_nlink == 1) {
    replacement_.removeExisting();
  }
  return replacement_.createTemporary();
}

FileResult OutputTarget::openDevice(const char* name) {
  // A device emptied later, as -a's output would be, is opened for reading too: the open of a
  // FIFO then does not wait for a reader, and -a's test that the output can seek refuses it.
  int access = emptying_ == Emptying::AtFirstWrite ? O_RDWR : O_WRONLY;
  return writeInPlace(OutputFile(::open(name, access | O_CREAT | O_CLOEXEC, 0666)));
}

FileResult OutputTarget::writeInPlace(OutputFile opened) {
  inPlace_ = std::move(opened);
  if (!inPlace_.isOpen()) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  struct stat status {};
  if (fstat(inPlace_.descriptor(), &status) != 0) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  // A device can be neither emptied nor synced, and needs neither.
  isRegular_ = S_ISREG(status.st_mode);
  emptied_ = !isRegular_;
  if (emptying_ == Emptying::AtOpen && isRegular_) {
    if (ftruncate(inPlace_.descriptor(), 0) != 0) {
      return FileFailure{FileFailure::Step::Open, errno};
    }
    emptied_ = true;
  }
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
    refusedAsChanged_ = failure->step == FileFailure::Step::Refused;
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
