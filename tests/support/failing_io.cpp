// Loaded into vek with LD_PRELOAD by runVek, so that end-to-end tests can make one file's reads,
// writes, syncs, closes or renames fail as a failing disk does. Set by the environment:
//   VEK_FAIL_CALL   read, write, fsync, close or rename
//   VEK_FAIL_PATH   fnmatch pattern for the file's full path (for rename: the new name's)
//   VEK_FAIL_AFTER  bytes that reads or writes of matching files pass before the failure
//   VEK_FAIL_ERRNO  the error number the failing call sets (default EIO)
// and, to let a test act at a chosen moment of a run, stop at the first matching call:
//   VEK_PAUSE_CALL    read, write, fsync, close or rename
//   VEK_PAUSE_PATH    fnmatch pattern for the file's full path, as above
//   VEK_PAUSE_MARKER  a file that is created when the call is reached; the call goes on once the
//                     test has removed it

// Each call is defined under its own symbol, pwrite and pwrite64 apart: with 64-bit offsets asked
// for, a 32-bit system's <unistd.h> would name pwrite pwrite64 and so define that one twice.
#undef _FILE_OFFSET_BITS
#undef _TIME_BITS

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Failure {
  std::string call;
  std::string pattern;
  unsigned long long after = 0;
  int error = EIO;
};

// The bytes that matching reads or writes have moved so far, or have been let through and are
// moving: threads that write parts of one file at once share the allowance. A lock rather than
// an atomic, which on a 32-bit ARM without 64-bit atomics would need libatomic.
std::mutex passedLock;
unsigned long long passedBytes = 0;

Failure& failure() {
  static Failure setting = [] {
    Failure made;
    const char* call = std::getenv("VEK_FAIL_CALL");
    const char* pattern = std::getenv("VEK_FAIL_PATH");
    const char* after = std::getenv("VEK_FAIL_AFTER");
    const char* error = std::getenv("VEK_FAIL_ERRNO");
    made.call = call != nullptr ? call : "";
    made.pattern = pattern != nullptr ? pattern : "";
    made.after = after != nullptr ? std::strtoull(after, nullptr, 10) : 0;
    made.error = error != nullptr ? static_cast<int>(std::strtol(error, nullptr, 10)) : EIO;
    return made;
  }();
  return setting;
}

std::string pathOf(int descriptor) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  char target[PATH_MAX];
  ssize_t length = readlink(link, target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string();
}

bool matches(const char* call, const std::string& path) {
  const Failure& setting = failure();
  return setting.call == call && !path.empty() &&
         fnmatch(setting.pattern.c_str(), path.c_str(), 0) == 0;
}

template <typename Function> Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool pauses(const char* call) {
  static const std::string pauseCall = setting("VEK_PAUSE_CALL");
  return pauseCall == call;
}

// Stops the first call that matches the pause setting until the test removes the marker; of
// threads that meet one at once, one stops.
void pauseIfAsked(const char* call, const std::string& path) {
  static std::mutex pausedLock;
  static bool paused = false;
  if (!pauses(call) || path.empty() || fnmatch(setting("VEK_PAUSE_PATH"), path.c_str(), 0) != 0) {
    return;
  }
  {
    std::lock_guard held(pausedLock);
    if (paused) {
      return;
    }
    paused = true;
  }
  const char* marker = setting("VEK_PAUSE_MARKER");
  static auto closeMarker = real<int (*)(int)>("close");
  closeMarker(open(marker, O_WRONLY | O_CREAT | O_EXCL, 0600));
  struct stat status {};
  while (stat(marker, &status) == 0) {
    usleep(1000);
  }
}

// The full path of descriptor, looked up only when a setting may need it.
std::string pathIfWatched(const char* call, int descriptor) {
  return failure().call == call || pauses(call) ? pathOf(descriptor) : std::string();
}

// Lets a read or write of count bytes through up to the failure point, counting them as passed;
// -1 when none may pass.
ssize_t allowance(std::size_t count) {
  const Failure& setting = failure();
  std::lock_guard held(passedLock);
  if (passedBytes >= setting.after) {
    errno = setting.error;
    return -1;
  }
  unsigned long long left = setting.after - passedBytes;
  unsigned long long allowed = count < left ? count : left;
  passedBytes += allowed;
  return static_cast<ssize_t>(allowed);
}

template <typename Transfer>
ssize_t counted(int descriptor, const char* call, std::size_t count, Transfer transfer) {
  std::string path = pathIfWatched(call, descriptor);
  pauseIfAsked(call, path);
  if (!matches(call, path)) {
    return transfer(count);
  }
  ssize_t allowed = allowance(count);
  if (allowed < 0) {
    return -1;
  }
  ssize_t moved = transfer(static_cast<std::size_t>(allowed));
  // What did not move is let through again.
  std::lock_guard held(passedLock);
  passedBytes -= static_cast<unsigned long long>(allowed - (moved > 0 ? moved : 0));
  return moved;
}

// fsync and fdatasync alike: both are "fsync" to a test.
int synced(int descriptor, int (*next)(int)) {
  std::string path = pathIfWatched("fsync", descriptor);
  pauseIfAsked("fsync", path);
  if (matches("fsync", path)) {
    errno = failure().error;
    return -1;
  }
  return next(descriptor);
}

} // namespace

extern "C" {

ssize_t read(int descriptor, void* buffer, std::size_t count) {
  static auto next = real<ssize_t (*)(int, void*, std::size_t)>("read");
  return counted(descriptor, "read", count,
                 [&](std::size_t allowed) { return next(descriptor, buffer, allowed); });
}

ssize_t write(int descriptor, const void* buffer, std::size_t count) {
  static auto next = real<ssize_t (*)(int, const void*, std::size_t)>("write");
  return counted(descriptor, "write", count,
                 [&](std::size_t allowed) { return next(descriptor, buffer, allowed); });
}

ssize_t pwrite(int descriptor, const void* buffer, std::size_t count, off_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, std::size_t, off_t)>("pwrite");
  return counted(descriptor, "write", count,
                 [&](std::size_t allowed) { return next(descriptor, buffer, allowed, offset); });
}

ssize_t pwrite64(int descriptor, const void* buffer, std::size_t count, off64_t offset) {
  static auto next = real<ssize_t (*)(int, const void*, std::size_t, off64_t)>("pwrite64");
  return counted(descriptor, "write", count,
                 [&](std::size_t allowed) { return next(descriptor, buffer, allowed, offset); });
}

int fsync(int descriptor) {
  static auto next = real<int (*)(int)>("fsync");
  return synced(descriptor, next);
}

int fdatasync(int descriptor) {
  static auto next = real<int (*)(int)>("fdatasync");
  return synced(descriptor, next);
}

// Closes the file, as a close that reports a late write error still does.
int close(int descriptor) {
  static auto next = real<int (*)(int)>("close");
  std::string path = pathIfWatched("close", descriptor);
  pauseIfAsked("close", path);
  bool fails = matches("close", path);
  int result = next(descriptor);
  if (fails) {
    errno = failure().error;
    return -1;
  }
  return result;
}

int renameat(int oldFolder, const char* oldName, int newFolder, const char* newName) {
  static auto next = real<int (*)(int, const char*, int, const char*)>("renameat");
  std::string target = newName;
  if (newName[0] != '/') {
    char here[PATH_MAX];
    std::string folder = newFolder != AT_FDCWD                  ? pathOf(newFolder)
                         : getcwd(here, sizeof here) != nullptr ? std::string(here)
                                                                : std::string();
    target = folder + "/" + newName;
  }
  pauseIfAsked("rename", target);
  if (matches("rename", target)) {
    errno = failure().error;
    return -1;
  }
  return next(oldFolder, oldName, newFolder, newName);
}

int rename(const char* oldName, const char* newName) {
  return renameat(AT_FDCWD, oldName, AT_FDCWD, newName);
}

} // extern "C"
