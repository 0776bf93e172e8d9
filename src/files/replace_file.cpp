#include "files/replace_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

#include "files/interruption.h"

namespace {

constexpr int TEMPORARY_NAME_TRIES = 100;
constexpr int MOST_LINKS_FOLLOWED = 40; // as the system's own open follows at most

bool isSameInode(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool isSameTime(const timespec& one, const timespec& other) {
  return one.tv_sec == other.tv_sec && one.tv_nsec == other.tv_nsec;
}

bool isMemberOf(gid_t group) {
  if (group == getegid()) {
    return true;
  }
  int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
  count = getgroups(static_cast<int>(groups.size()), groups.data());
  return count > 0 && std::find(groups.begin(), groups.begin() + count, group) != groups.end();
}

mode_t currentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// name with its own links followed, as an open follows them, down to the name of what they
// lead to (a link's relative target counts from the link's folder); empty, with errno, when a
// link cannot be read or there are too many.
std::string followedLinks(const char* name) {
  std::string path = name;
  for (int followed = 0;; ++followed) {
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
      return path;
    }
    if (followed == MOST_LINKS_FOLLOWED) {
      errno = ELOOP;
      return {};
    }
    std::string target(PATH_MAX, '\0');
    ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length < 0) {
      return {};
    }
    target.resize(static_cast<std::size_t>(length));
    std::size_t slash = path.rfind('/');
    path = target.starts_with('/') || slash == std::string::npos
               ? target
               : path.substr(0, slash + 1) + target;
  }
}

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

void SafeReplacement::removeExisting() {
  unlinkat(folder_, entry_.c_str(), 0);
  existing_.reset();
}

FileFailure SafeReplacement::fail(FileFailure::Step step) {
  // Saved first, as the close and unlink in discard can change errno.
  int reason = errno;
  discard();
  return {step, reason};
}

FileResult SafeReplacement::resolve(const char* name, const struct stat* opened) {
  std::string path = opened != nullptr ? followedLinks(name) : std::string(name);
  if (path.empty()) {
    return FileFailure{FileFailure::Step::Open, errno};
  }
  std::size_t slash = path.rfind('/');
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
  // Between the open and the look at the folder, the name was pointed elsewhere.
  if (opened != nullptr && (!existing_ || !isSameInode(*existing_, *opened))) {
    return FileFailure{FileFailure::Step::Refused};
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
    int descriptor =
        openat(folder_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

FileResult SafeReplacement::takeAttributes(int descriptor) {
  if (!attributes_.readFrom(descriptor) || !attributes_.setOthersOn(output_.descriptor())) {
    return FileFailure{FileFailure::Step::KeepAttributes, errno};
  }
  return std::nullopt;
}

bool SafeReplacement::isUnchanged(const struct stat& before) const {
  struct stat now {};
  return fstatat(folder_, entry_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
         isSameInode(now, before) && now.st_size == before.st_size &&
         isSameTime(now.st_mtim, before.st_mtim) && isSameTime(now.st_ctim, before.st_ctim);
}

bool SafeReplacement::holdsWhatWasResolved() const {
  struct stat now {};
  if (fstatat(folder_, entry_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT && !existing_;
  }
  // The type and the change time too: a file made in the place of one removed may be given its
  // inode number.
  return existing_ && isSameInode(now, *existing_) &&
         (now.st_mode & S_IFMT) == (existing_->st_mode & S_IFMT) &&
         isSameTime(now.st_ctim, existing_->st_ctim);
}

bool SafeReplacement::mayTakeOwnerAndGroup(const struct stat& original) const {
  struct stat made {};
  if (fstat(output_.descriptor(), &made) != 0) {
    return false;
  }
  // Only a privileged runner gives a file away; any owner may give it one of its own groups.
  if (geteuid() == 0 || (made.st_uid == original.st_uid && made.st_gid == original.st_gid)) {
    return true;
  }
  return made.st_uid == original.st_uid && isMemberOf(original.st_gid);
}

FileResult SafeReplacement::giveAccess() {
  int descriptor = output_.descriptor();
  if (!original_) {
    if (fchmod(descriptor, 0666 & ~currentUmask()) != 0) {
      return FileFailure{FileFailure::Step::KeepPermissions, errno};
    }
    return std::nullopt;
  }
  struct stat made {};
  if (fstat(descriptor, &made) != 0) {
    return FileFailure{FileFailure::Step::KeepOwner, errno};
  }
  if (made.st_uid != original_->st_uid || made.st_gid != original_->st_gid) {
    uid_t owner = made.st_uid == original_->st_uid ? static_cast<uid_t>(-1) : original_->st_uid;
    gid_t group = made.st_gid == original_->st_gid ? static_cast<gid_t>(-1) : original_->st_gid;
    if (fchown(descriptor, owner, group) != 0) {
      return FileFailure{FileFailure::Step::KeepOwner, errno};
    }
  }
  // The access ACL comes last: its mask is the old permissions' group bits, which it sets again.
  if (fchmod(descriptor, original_->st_mode & 07777 & ~(S_ISUID | S_ISGID)) != 0) {
    return FileFailure{FileFailure::Step::KeepPermissions, errno};
  }
  if (!attributes_.setAccessListOn(descriptor)) {
    return FileFailure{FileFailure::Step::KeepAttributes, errno};
  }
  return std::nullopt;
}

FileResult SafeReplacement::commit(const std::function<bool()>& mayReplace) {
  bool synced = durability_ == Durability::Unsynced || output_.sync();
  if (!synced) {
    return fail(FileFailure::Step::Write);
  }
  if (FileResult failure = giveAccess()) {
    discard();
    return failure;
  }
  if (!output_.close()) {
    return fail(FileFailure::Step::Write);
  }
  // Another file renamed over the name meanwhile, or one made where nothing stood, would be lost.
  if (!holdsWhatWasResolved() || (mayReplace && !mayReplace())) {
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
    return FileFailure{FileFailure::Step::SyncFolder, errno};
  }
  return std::nullopt;
}
