#include "cleaning/started_write_back.h"

#include <fcntl.h>

namespace {

void startWriteBack([[maybe_unused]] int descriptor, [[maybe_unused]] std::uint64_t position,
                    [[maybe_unused]] std::size_t size) {
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a hint: a failure to start it early is met again, and reported, by the sync.
  sync_file_range(descriptor, static_cast<off_t>(position), static_cast<off_t>(size),
                  SYNC_FILE_RANGE_WRITE);
#endif
}

} // namespace

bool StartedWriteBack::write(std::span<const unsigned char> bytes) {
  if (!output_.write(bytes)) {
    return false;
  }
  startWriteBack(output_.descriptor(), written_, bytes.size());
  written_ += bytes.size();
  return true;
}

bool StartedWriteBack::writeAt(std::uint64_t position, std::span<const unsigned char> bytes) {
  if (!output_.writeAt(position, bytes)) {
    return false;
  }
  startWriteBack(output_.descriptor(), position, bytes.size());
  return true;
}
