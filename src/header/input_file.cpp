/*
 * Opens input files, turning directories away, and tells whether an open stream and a name are one
 * file.
 */
#include "header/input_file.h"

#include <cerrno>
#include <sys/stat.h>

InputFile openInput(const char* name) {
  InputFile file(std::fopen(name, "rb"));
  if (!file) {
    return file;
  }
  struct stat status {};
  if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode)) {
    file.reset();
    // Set after the reset, since closing the file may change errno.
    errno = EISDIR;
  }
  return file;
}

bool isSameFile(std::FILE* stream, const char* name) {
  struct stat streamStatus {};
  struct stat nameStatus {};
  // Device and inode together identify a file; if either lookup fails, the answer is false.
  return fstat(fileno(stream), &streamStatus) == 0 && stat(name, &nameStatus) == 0 &&
         streamStatus.st_dev == nameStatus.st_dev && streamStatus.st_ino == nameStatus.st_ino;
}
