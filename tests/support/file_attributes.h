#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

// The value of a file's extended attribute, not following a link; none when it has none.
std::optional<std::string> attributeOf(const std::filesystem::path& file, const std::string& name);
// Sets an extended attribute; false when the system refuses it.
bool setAttribute(const std::filesystem::path& file, const std::string& name,
                  const std::string& value);
// Gives file mode 0640 with an ACL entry that lets the user nobody read and write it (as
// setfacl -m u:nobody:rw does), the
// attribute user.station=N0CALL and a file capability (CAP_NET_RAW); returns its access ACL,
// none when something could not be set.
std::optional<std::string> giveAclAttributeAndCapability(const std::filesystem::path& file);
// Checks that file kept the access ACL acl (with the mode it implies) and the user attribute, and
// lost the capability, as a replacement of it must.
void expectAclAndAttributeKept(const std::filesystem::path& file, const std::string& acl);
// The status of what stands under the name itself, a link not followed.
struct stat linkStatusOf(const std::filesystem::path& file);

// The system follows no symbolic link in a world-writable sticky folder that another user owns
// while this lives, as Debian sets it; the setting before comes back at the end. One lives at a
// time on the machine: another waits for it.
class ProtectedSymlinks {
public:
  ProtectedSymlinks();
  ~ProtectedSymlinks();
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

  bool isSet() const { return set_; }

private:
  int lock_ = -1; // held while the setting is changed
  std::string before_;
  bool set_ = false;
};
