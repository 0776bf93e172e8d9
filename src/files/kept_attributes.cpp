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

bool setOn(int descriptor, const std::pair<std::string, std::string>& attribute) {
  return fsetxattr(descriptor, attribute.first.c_str(), attribute.second.data(),
                   attribute.second.size(), 0) == 0;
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
