#include "cleaning/started_write_back.h"

#include <fcntl.h>

bool StartedWriteBack::write(std::span<const unsigned char> bytes) {
  if (!output_.write(bytes)) {
    return false;
  }
#ifdef SYNC_FILE_RANGE_WRITE
  // Only a hint: a failure to start it early is met again, and reported, by the sync.
  sync_file_range(output_.descriptor(), static_cast<off_t>(written_),
                  static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
#endif
  written_ += bytes.size();
  return true;
}
