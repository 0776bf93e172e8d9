#include "files/kept_attributes.h"

#include <cerrno>
#include <string_view>
#include <sys/xattr.h>

namespace {

constexpr std::string_view CAPABILITY = "security.capability";
constexpr std::string_view ACCESS_LIST = "system.posix_acl_access";

bool isUnsupported(int error) {
  return error == ENOTSUP || error == ENOSYS;
}

// Fills text with what read(size) gives, growing it while the attributes grow under it.
template <typename Read> bool readGrowing(std::string& text, Read read) {
  for (;;) {
    ssize_t size = read(nullptr, 0);
    if (size < 0) {
      return false;
    }
    text.resize(static_cast<std::size_t>(size));
    ssize_t got = read(text.data(), text.size());
    if (got >= 0) {
      text.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) {
      return false;
    }
  }
}

// An attribute the new file was given already (a security label from the folder, say) is left
// as it is: setting it again may need a privilege that keeping it does not.
bool setOn(int descriptor, const std::pair<std::string, std::string>& attribute) {
  const auto& [name, value] = attribute;
  std::string present(value.size(), '\0');
  if (fgetxattr(descriptor, name.c_str(), present.data(), present.size()) ==
          static_cast<ssize_t>(value.size()) &&
      present == value) {
    return true;
  }
  return fsetxattr(descriptor, name.c_str(), value.data(), value.size(), 0) == 0;
}

} // namespace

bool KeptAttributes::readFrom(int descriptor) {
  attributes_.clear();
  std::string names;
  if (!readGrowing(names, [descriptor](char* into, std::size_t size) {
        return flistxattr(descriptor, into, size);
      })) {
    return isUnsupported(errno);
  }
  for (std::size_t at = 0; at < names.size();) {
    std::string name = names.c_str() + at;
    at += name.size() + 1;
    if (name == CAPABILITY) {
      continue;
    }
    std::string value;
    bool read = readGrowing(value, [descriptor, &name](char* into, std::size_t size) {
      return fgetxattr(descriptor, name.c_str(), into, size);
    });
    if (!read) {
      if (errno == ENODATA) { // removed since it was listed
        continue;
      }
      return false;
    }
    attributes_.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

bool KeptAttributes::setOthersOn(int descriptor) const {
  for (const auto& attribute : attributes_) {
    if (attribute.first != ACCESS_LIST && !setOn(descriptor, attribute)) {
      return false;
    }
  }
  return true;
}

bool KeptAttributes::setAccessListOn(int descriptor) const {
  for (const auto& attribute : attributes_) {
    if (attribute.first == ACCESS_LIST && !setOn(descriptor, attribute)) {
      return false;
    }
  }
  return true;
}
