#include "files/replace_file.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/messages.h"

namespace {

struct FreeDeleter {
  void operator()(char* memory) const { std::free(memory); }
};

std::string folderOf(const std::string& path) {
  return path.substr(0, path.rfind('/') + 1);
}

// Reports name's error, removes the temporary file and gives status.
int failAfterCreating(const std::string& temporary, const char* name, std::FILE* err, int status) {
  int failure = errno;
  unlink(temporary.c_str());
  errno = failure;
  reportError(err, name);
  return status;
}

// The owner is kept when the cleaning runs as root; anyone else can only make files of their
// own, as a copy would be.
bool takeOverIdentity(int descriptor, const struct stat& original) {
  if (geteuid() == 0 && fchown(descriptor, original.st_uid, original.st_gid) != 0) {
    return false;
  }
  return fchmod(descriptor, original.st_mode & 07777) == 0;
}

// Writes, flushes, syncs and closes out; false with errno from the first step that failed.
bool writeAndClose(std::FILE* out, const ContentWriter& writeContents) {
  bool written = writeContents(out) && std::fflush(out) == 0 && fsync(fileno(out)) == 0;
  int failure = errno;
  bool closed = std::fclose(out) == 0;
  if (!written) {
    errno = failure;
  }
  return written && closed;
}

// Makes the new name itself last through a crash; the contents are already safe either way.
void syncFolder(const std::string& folder) {
  int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (descriptor >= 0) {
    fsync(descriptor);
    close(descriptor);
  }
}

} // namespace

int replaceFile(const char* name, const ContentWriter& writeContents, std::FILE* err) {
  std::unique_ptr<char, FreeDeleter> resolved(realpath(name, nullptr));
  struct stat original {};
  if (!resolved || stat(resolved.get(), &original) != 0) {
    reportError(err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  std::string target = resolved.get();
  // Renaming over a device, a pipe or a socket would put a plain file in its place.
  if (!S_ISREG(original.st_mode)) {
    errno = ENOTSUP;
    reportError(err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // A file its user may not write keeps its contents, although its folder would let it be
  // replaced.
  if (access(target.c_str(), W_OK) != 0) {
    reportError(err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  std::string folder = folderOf(target);
  std::string temporary = folder + ".vek-XXXXXX";
  int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) {
    reportError(err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  std::FILE* out = nullptr;
  if (!takeOverIdentity(descriptor, original) || (out = fdopen(descriptor, "wb")) == nullptr) {
    close(descriptor);
    return failAfterCreating(temporary, name, err, STATUS_CANNOT_OPEN_OUTPUT);
  }
  if (!writeAndClose(out, writeContents) || rename(temporary.c_str(), target.c_str()) != 0) {
    return failAfterCreating(temporary, name, err, STATUS_WRITE_FAILED);
  }
  syncFolder(folder);
  return STATUS_OK;
}
