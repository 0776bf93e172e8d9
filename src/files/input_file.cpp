#include "files/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Bodies and directory files may be larger than 2 GiB, also on a 32-bit machine.
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64 for a 64-bit off_t");

namespace {

// Refuses what cannot be read as a file: a directory only fails later, and a FIFO or socket
// may wait for a writer that never comes.
bool refuseKind(mode_t mode) {
  if (S_ISDIR(mode)) {
    errno = EISDIR;
    return true;
  }
  if (!S_ISREG(mode) && !S_ISCHR(mode)) {
    errno = EOPNOTSUPP;
    return true;
  }
  return false;
}

// Closes the descriptor and keeps the errno of the failure that led here.
InputFile giveUp(int descriptor) {
  int reason = errno;
  close(descriptor);
  errno = reason;
  return nullptr;
}

} // namespace

InputFile openInput(const char* name) {
  // Without O_NONBLOCK the open of a FIFO would wait for a writer.
  int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    return nullptr;
  }
  struct stat status {};
  if (fstat(descriptor, &status) != 0 || refuseKind(status.st_mode)) {
    return giveUp(descriptor);
  }
  // A character device such as a terminal is read with waiting, as usual.
  int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    return giveUp(descriptor);
  }
  // Every mode reads its input from front to back; a cold file then comes in larger read-aheads.
  posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  InputFile file(fdopen(descriptor, "rb"));
  if (!file) {
    return giveUp(descriptor);
  }
  return file;
}

bool isSameFile(std::FILE* stream, const char* name) {
  struct stat streamStatus {};
  struct stat nameStatus {};
  return fstat(fileno(stream), &streamStatus) == 0 && stat(name, &nameStatus) == 0 &&
         streamStatus.st_dev == nameStatus.st_dev && streamStatus.st_ino == nameStatus.st_ino;
}
