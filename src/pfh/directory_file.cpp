/*
 * Tells a directory file from a file with a body by checking File-size against the length first
 * and, if they differ, parsing whatever follows the first header.
 */
#include "directory_file.h"

#include <cerrno>
#include <unistd.h>

#include "pfh/items.h"
#include "pfh/reader.h"

namespace {

// The file from offset on, read with pread so that the reader of the edit keeps its place.
class FileFrom final : public pfh::ByteSource {
public:
  FileFrom(int descriptor, std::uint64_t offset) : descriptor_(descriptor), offset_(offset) {}

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override {
    ssize_t count = 0;
    do {
      count = pread(descriptor_, buffer, size, static_cast<off_t>(offset_));
    } while (count < 0 && errno == EINTR);
    // Only bytes that came move the offset; end of file (0) or an error (-1) goes to the Reader as
    // it is.
    if (count > 0) {
      offset_ += static_cast<std::uint64_t>(count);
    }
    return count;
  }

private:
  int descriptor_;
  std::uint64_t offset_;
};

} // namespace

bool isDirectoryFile(int descriptor, const pfh::HeaderView& first, std::uint64_t fileLength) {
  if (pfh::fileSize(first) == fileLength) {
    return false;
  }
  FileFrom rest(descriptor, first.length());
  pfh::Reader reader(rest);
  pfh::Step next = reader.next();
  // kind() is tested first, so header() is asked for only when there is one.
  return next.kind() == pfh::StepKind::Header && next.header().passes();
}
