#include "files/input_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Bodies and directory files may be larger than 2 GiB, also on a 32-bit machine.
static_assert(sizeof(off_t) >= 8, "build with _FILE_OFFSET_BITS=64 for a 64-bit off_t");

void InputFile::close() {
  if (descriptor() >= 0) {
    ::close(descriptor());
    source_ = pfh::DescriptorSource(-1);
  }
}

bool InputFile::isRegular() const {
  struct stat status {};
  return fstat(descriptor(), &status) == 0 && S_ISREG(status.st_mode);
}

InputFile openInput(const char* name, InputWait wait, InputCheck check) {
  int flags = O_RDONLY | O_CLOEXEC | (wait == InputWait::NotAtAll ? O_NONBLOCK : 0);
  InputFile file(open(name, flags));
  if (!file || check == InputCheck::Unchecked) {
    return file;
  }
  struct stat status {};
  if (fstat(file.descriptor(), &status) != 0) {
    int reason = errno;
    file.close();
    errno = reason;
    return file;
  }
  if (S_ISDIR(status.st_mode)) {
    file.close();
    errno = EISDIR;
    return file;
  }
  // Every mode reads its input from front to back; a cold file then comes in larger read-aheads.
  // A file within the kernel's first read-ahead gains nothing, and a listing of many small files
  // would pay a call for each.
  if (S_ISREG(status.st_mode) && status.st_size > off_t{128} * 1024) {
    posix_fadvise(file.descriptor(), 0, 0, POSIX_FADV_SEQUENTIAL);
  }
  return file;
}

bool isSameFile(int descriptor, const char* name) {
  struct stat descriptorStatus {};
  struct stat nameStatus {};
  return fstat(descriptor, &descriptorStatus) == 0 && stat(name, &nameStatus) == 0 &&
         descriptorStatus.st_dev == nameStatus.st_dev &&
         descriptorStatus.st_ino == nameStatus.st_ino;
}
