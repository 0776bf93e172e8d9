/*
 * Replaces a file by writing a temporary one in the same folder and renaming it over the name.
 * resolve fixes the folder descriptor and entry name that the later steps work with,
 * createTemporary opens the output there, and commit syncs, closes and renames it. temporary_ and
 * renamed_ together tell whether a file is left to remove, which discard does for both fail and
 * the destructor. The steps that change this state hold interruptions back, so that a signal does
 * not fall between making a file and recording it.
 */
#include "files/replace_file.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/random.h>
#include <unistd.h>

#include "files/interruption.h"

namespace {

struct FreeDeleter {
  void operator()(char* memory) const { std::free(memory); }
};

constexpr int TEMPORARY_NAME_TRIES = 100;

// ".vek-" and six letters or digits, chosen at random so that runs side by side never meet.
std::string temporaryName() {
  static constexpr char LETTERS[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::array<unsigned char, 6> random{};
  if (getrandom(random.data(), random.size(), 0) != static_cast<ssize_t>(random.size())) {
    // Without the system's randomness the name still differs from run to run.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    unsigned seed = static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(now.tv_nsec);
    for (unsigned char& byte : random) {
      byte = static_cast<unsigned char>(seed >> 3);
      // Unsigned arithmetic wraps, so any seed will do; the shift above drops the lowest three
      // bits, which repeat soonest in such a generator.
      seed = seed * 1103515245u + 12345u;
    }
  }
  std::string name = ".vek-";
  for (unsigned char byte : random) {
    // sizeof counts the closing zero byte, so the divisor is 62: a byte of 200 gives index 14, the
    // letter O.
    name += LETTERS[byte % (sizeof LETTERS - 1)];
  }
  return name;
}

} // namespace

SafeReplacement::~SafeReplacement() {
  // Comes before the close, as the unlink goes through folder_.
  discard();
  if (folder_ >= 0) {
    close(folder_);
  }
}

void SafeReplacement::discard() {
  output_.close();
  if (!temporary_.empty() && !renamed_) {
    InterruptionsHeld held;
    unlinkat(folder_, temporary_.c_str(), 0);
    forgetOnInterruption();
    // An emptied name makes a second discard, such as the destructor's after fail, skip the
    // unlink.
    temporary_.clear();
  }
}

FileFailure SafeReplacement::fail(FileFailure::Step step) {
  // Saved first, as the close and unlink in discard can change errno.
  int reason = errno;
  discard();
  return {step, reason};
}

FileResult SafeReplacement::prepare(const char* name) {
  FileResult failure = resolve(name);
  return failure ? failure : createTemporary();
}

FileResult SafeReplacement::resolve(const char* name) {
  std::string path = name;
  struct stat nameStatus {};
  if (lstat(name, &nameStatus) == 0 && S_ISLNK(nameStatus.st_mode)) {
    std::unique_ptr<char, FreeDeleter> resolved(realpath(name, nullptr));
    if (!resolved) {
      return FileFailure{FileFailure::Step::Open, errno};
    }
    path = resolved.get();
  }
  std::size_t slash = path.rfind('/');
  // "out" gives "." and "out", "/out" gives "/" and "out", "a/b/out" gives "a/b" and "out".
  folderName_ = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  entry_ = slash == std::string::npos ? path : path.substr(slash + 1);
  folder_ = open(folderName_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder_ < 0) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  struct stat entryStatus {};
  if (fstatat(folder_, entry_.c_str(), &entryStatus, AT_SYMLINK_NOFOLLOW) == 0) {
    existing_ = entryStatus;
  } else if (errno != ENOENT) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  return std::nullopt;
}

FileResult SafeReplacement::createTemporary() {
  // A file its user may not write keeps its contents, although its folder would let it be
  // replaced.
  if (existing_ && faccessat(folder_, entry_.c_str(), W_OK, AT_EACCESS) != 0) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  for (int tries = 0; tries < TEMPORARY_NAME_TRIES; ++tries) {
    std::string candidate = temporaryName();
    InterruptionsHeld held;
    // O_EXCL fails with EEXIST on a name already taken instead of opening that file; only this
    // error is worth another name.
    int descriptor =
        openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      temporary_ = candidate;
      removeOnInterruption(folder_, temporary_.c_str());
      output_ = OutputFile(descriptor);
      return std::nullopt;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  return FileFailure{FileFailure::Step::MakeTemporary, errno};
}

bool SafeReplacement::isUnchanged(const struct stat& before) const {
  struct stat now {};
  return fstatat(folder_, entry_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         now.st_dev == before.st_dev && now.st_ino == before.st_ino &&
         now.st_size == before.st_size && now.st_mtim.tv_sec == before.st_mtim.tv_sec &&
         now.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
}

bool SafeReplacement::takePermissions(const struct stat& original) {
  // Mode 0104755 becomes 0755: 07777 drops the file type and the second mask the two set-ID bits,
  // while a sticky bit stays.
  return fchmod(output_.descriptor(), original.st_mode & 07777 & ~(S_ISUID | S_ISGID)) == 0;
}

bool SafeReplacement::takeOwnerAndGroup(const struct stat& original) {
  struct stat made {};
  if (fstat(output_.descriptor(), &made) != 0) {
    return false;
  }
  if (made.st_uid == original.st_uid && made.st_gid == original.st_gid) {
    return true;
  }
  // An ID of -1 tells fchown to leave that one alone, so only a differing owner or group is asked
  // for.
  uid_t owner = made.st_uid == original.st_uid ? static_cast<uid_t>(-1) : original.st_uid;
  gid_t group = made.st_gid == original.st_gid ? static_cast<gid_t>(-1) : original.st_gid;
  return fchown(output_.descriptor(), owner, group) == 0;
}

FileResult SafeReplacement::commit(const std::function<bool()>& mayReplace) {
  bool synced = durability_ == Durability::Unsynced || output_.sync();
  if (!synced || !output_.close()) {
    return fail(FileFailure::Step::Write);
  }
  if (mayReplace && !mayReplace()) {
    discard();
    return FileFailure{FileFailure::Step::Refused};
  }
  // The rename is the point of no return: a signal before it leaves the name as it was, one
  // after it waits until the folder is synced and then leaves the run to end by itself.
  InterruptionsHeld held;
  if (renameat(folder_, temporary_.c_str(), folder_, entry_.c_str()) != 0) {
    return fail(FileFailure::Step::Write);
  }
  renamed_ = true;
  keepOnInterruption();
  // Makes the new name itself last through a crash; the contents are already on the disk.
  if (durability_ == Durability::Synced && fsync(folder_) != 0) {
    // The rename stands despite this failure: renamed_ is set, so discard leaves the new file
    // alone.
    return FileFailure{FileFailure::Step::SyncFolder, errno};
  }
  return std::nullopt;
}
