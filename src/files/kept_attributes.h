#pragma once

#include <string>
#include <utility>
#include <vector>

// The extended attributes that a replacement takes over from the file it replaces: every one, the
// POSIX access ACL among them, but security.capability, a privilege that the new contents were
// never given (as set-user-ID is not kept either).
class KeptAttributes {
public:
  // Reads them from descriptor; false, with errno, when they cannot be listed or read. A file
  // system without extended attributes gives none.
  bool readFrom(int descriptor);
  // Sets every one but the access ACL, which grants access and so waits for setAccessListOn;
  // false, with errno, at the first that the system refuses.
  bool setOthersOn(int descriptor) const;
  // Sets the access ACL, when the file had one; false, with errno, when the system refuses it.
  bool setAccessListOn(int descriptor) const;

private:
  std::vector<std::pair<std::string, std::string>> attributes_; // name, value
};
