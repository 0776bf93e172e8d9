#include "support/file_attributes.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

const char* const PROTECTED_SYMLINKS = "/proc/sys/fs/protected_symlinks";

bool writeSetting(const std::string& value) {
  std::ofstream setting(PROTECTED_SYMLINKS);
  setting << value << '\n';
  setting.close();
  return !setting.fail();
}

void appendLittleEndian(std::string& bytes, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) {
    bytes.push_back(static_cast<char>(value >> shift));
  }
}

// A file capability (CAP_NET_RAW, permitted and effective), as setcap writes it.
std::string netRawCapability() {
  constexpr std::uint32_t REVISION_2_EFFECTIVE = 0x02000001;
  constexpr std::uint32_t NET_RAW = 1u << 13;
  std::string bytes;
  appendLittleEndian(bytes, REVISION_2_EFFECTIVE);
  for (std::uint32_t word : {NET_RAW, 0u, 0u, 0u}) { // permitted, inheritable; the high words
    appendLittleEndian(bytes, word);
  }
  return bytes;
}

void appendAclEntry(std::string& bytes, std::uint16_t tag, std::uint16_t permissions,
                    std::uint32_t id) {
  bytes.push_back(static_cast<char>(tag));
  bytes.push_back(static_cast<char>(tag >> 8));
  bytes.push_back(static_cast<char>(permissions));
  bytes.push_back(static_cast<char>(permissions >> 8));
  appendLittleEndian(bytes, id);
}

// The access ACL of setfacl -m u:nobody:rw on a file of mode 0640: its owner rw, nobody rw, its
// group r, a mask of rw, others nothing.
std::string nobodyMayWrite() {
  constexpr std::uint32_t VERSION = 2;
  constexpr std::uint32_t NO_ID = 0xFFFFFFFF;
  constexpr std::uint32_t NOBODY = 65534;
  enum : std::uint16_t {
    USER_OBJ = 0x01,
    USER = 0x02,
    GROUP_OBJ = 0x04,
    MASK = 0x10,
    OTHER = 0x20
  };
  std::string bytes;
  appendLittleEndian(bytes, VERSION);
  appendAclEntry(bytes, USER_OBJ, 6, NO_ID);
  appendAclEntry(bytes, USER, 6, NOBODY);
  appendAclEntry(bytes, GROUP_OBJ, 4, NO_ID);
  appendAclEntry(bytes, MASK, 6, NO_ID);
  appendAclEntry(bytes, OTHER, 0, NO_ID);
  return bytes;
}

} // namespace

std::optional<std::string> attributeOf(const std::filesystem::path& file, const std::string& name) {
  std::string value(65536, '\0');
  ssize_t size = lgetxattr(file.c_str(), name.c_str(), value.data(), value.size());
  if (size < 0) {
    return std::nullopt;
  }
  value.resize(static_cast<std::size_t>(size));
  return value;
}

bool setAttribute(const std::filesystem::path& file, const std::string& name,
                  const std::string& value) {
  return lsetxattr(file.c_str(), name.c_str(), value.data(), value.size(), 0) == 0;
}

std::optional<std::string> giveAclAttributeAndCapability(const std::filesystem::path& file) {
  if (chmod(file.c_str(), 0640) != 0 ||
      !setAttribute(file, "system.posix_acl_access", nobodyMayWrite()) ||
      !setAttribute(file, "user.station", "N0CALL") ||
      !setAttribute(file, "security.capability", netRawCapability())) {
    return std::nullopt;
  }
  return attributeOf(file, "system.posix_acl_access");
}

void expectAclAndAttributeKept(const std::filesystem::path& file, const std::string& acl) {
  EXPECT_EQ(linkStatusOf(file).st_mode & 07777, 0660u); // the group bits are the ACL's mask
  EXPECT_EQ(attributeOf(file, "system.posix_acl_access"), acl);
  EXPECT_EQ(attributeOf(file, "user.station"), "N0CALL");
  EXPECT_EQ(attributeOf(file, "security.capability"), std::nullopt);
}

struct stat linkStatusOf(const std::filesystem::path& file) {
  struct stat status {};
  EXPECT_EQ(lstat(file.c_str(), &status), 0) << file;
  return status;
}

ProtectedSymlinks::ProtectedSymlinks() {
  // Test programs that run side by side take turns: one putting the setting back must not turn it
  // off under another that is still relying on it.
  std::string lock = (std::filesystem::temp_directory_path() / "vek-tests-symlinks.lock").string();
  lock_ = open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) {
    return;
  }
  std::ifstream setting(PROTECTED_SYMLINKS);
  if (!std::getline(setting, before_)) {
    return;
  }
  set_ = writeSetting("1");
}

ProtectedSymlinks::~ProtectedSymlinks() {
  if (set_) {
    writeSetting(before_);
  }
  if (lock_ >= 0) {
    close(lock_); // lets the next test program take its turn
  }
}
