/*
 * Copies the next block out of memory, limited by the request, the block size and the failure
 * point; 0 means the end. With failAfter 4, a read stops at byte 4 and the next fails.
 */
#include "support/memory_source.h"

#include <algorithm>

ssize_t MemorySource::readBlock(unsigned char* buffer, std::size_t size) {
  std::size_t end = bytes_.size();
  if (failAfter_) {
    if (position_ >= *failAfter_) {
      errno = error_;
      return -1;
    }
    end = std::min(end, *failAfter_);
  }
  std::size_t count = std::min({size, blockSize_, end - position_});
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer);
  position_ += count;
  return static_cast<ssize_t>(count);
}
