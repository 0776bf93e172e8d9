#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "pfh/reader.h"

namespace pfh {

ByteSource::~ByteSource() = default;
ItemVisitor::~ItemVisitor() = default;

std::optional<std::uint64_t> ByteSource::knownSize() const {
  return std::nullopt;
}

DescriptorSource::DescriptorSource(int descriptor) : descriptor_(descriptor) {}

int DescriptorSource::descriptor() const {
  return descriptor_;
}

ssize_t DescriptorSource::readBlock(unsigned char* buffer, std::size_t size) {
  // A signal that interrupts the read has taken no bytes; the read is simply made again.
  ssize_t count = 0;
  do {
    count = read(descriptor_, buffer, size);
  } while (count < 0 && errno == EINTR);
  return count;
}

std::optional<std::uint64_t> DescriptorSource::knownSize() const {
  struct stat status {};
  if (fstat(descriptor_, &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_size);
}

} // namespace pfh
