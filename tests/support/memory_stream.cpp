#include "support/memory_stream.h"

#include <algorithm>
#include <cerrno>

ssize_t MemorySource::readBlock(unsigned char* buffer, std::size_t size) {
  std::size_t end = bytes_.size();
  if (failAfter_) {
    if (position_ >= *failAfter_) {
      errno = error_;
      return -1;
    }
    end = std::min(end, *failAfter_);
  }
  std::size_t count = std::min(size, end - position_);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer);
  position_ += count;
  return static_cast<ssize_t>(count);
}

MemoryOutput::MemoryOutput(std::size_t capacity) : capacity_(capacity) {
  cookie_io_functions_t functions{};
  functions.write = &MemoryOutput::take;
  stream_ = fopencookie(this, "wb", functions);
}

MemoryOutput::~MemoryOutput() {
  if (!handedOver_) {
    std::fclose(stream_);
  }
}

ssize_t MemoryOutput::take(void* cookie, const char* bytes, std::size_t size) {
  MemoryOutput& output = *static_cast<MemoryOutput*>(cookie);
  std::size_t taken = std::min(size, output.capacity_ - output.data_.size());
  if (taken == 0 && size > 0) {
    errno = ENOSPC;
    return 0;
  }
  output.data_.append(bytes, taken);
  return static_cast<ssize_t>(taken);
}

std::FILE* MemoryOutput::handOver() {
  handedOver_ = true;
  return stream_;
}

std::string MemoryOutput::text() {
  if (!handedOver_) {
    std::fflush(stream_);
  }
  return data_;
}
