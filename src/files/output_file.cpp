#include "files/output_file.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace {

// Hands transfer the bytes still to go, with how many went before them, until all are written:
// a write may take fewer bytes than it was given, or be interrupted by a signal.
template <typename Transfer>
bool writeWhole(std::span<const unsigned char> bytes, Transfer transfer) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t written = transfer(bytes.subspan(done), done);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written < 0) {
      return false;
    }
    // A write that takes nothing would otherwise be tried for ever.
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

} // namespace

OutputFile::OutputFile(OutputFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    close();
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

OutputFile::~OutputFile() {
  close();
}

bool OutputFile::write(std::span<const unsigned char> bytes) {
  return writeWhole(bytes, [&](std::span<const unsigned char> rest, std::size_t) {
    return ::write(descriptor_, rest.data(), rest.size());
  });
}

bool OutputFile::writeAt(std::uint64_t position, std::span<const unsigned char> bytes) {
  return writeWhole(bytes, [&](std::span<const unsigned char> rest, std::size_t done) {
    return ::pwrite(descriptor_, rest.data(), rest.size(), static_cast<off_t>(position + done));
  });
}

bool OutputFile::sync() {
  return fsync(descriptor_) == 0;
}

bool OutputFile::close() {
  if (descriptor_ < 0) {
    return true;
  }
  // Linux releases the descriptor even when close fails, so it is never closed twice.
  return ::close(std::exchange(descriptor_, -1)) == 0;
}
