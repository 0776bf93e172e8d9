/*
 * Collects output in one string, reached either through a stdio stream, whose buffered writes
 * arrive by take(), or directly as a sink. Both ways meet in append(), which enforces the
 * capacity.
 */
#include "support/memory_stream.h"

#include <algorithm>
#include <cerrno>

MemoryOutput::MemoryOutput(std::size_t capacity) : capacity_(capacity) {
  cookie_io_functions_t functions{};
  functions.write = &MemoryOutput::take;
  stream_ = fopencookie(this, "wb", functions);
}

MemoryOutput::~MemoryOutput() {
  // Closing flushes what is still buffered into data_, which exists until this body ends.
  std::fclose(stream_);
}

std::size_t MemoryOutput::append(const char* bytes, std::size_t size) {
  std::size_t taken = std::min(size, capacity_ - data_.size());
  data_.append(bytes, taken);
  // The stream marks its error on a short count; errno says why, as after a real write.
  if (taken < size) {
    errno = ENOSPC;
  }
  return taken;
}

ssize_t MemoryOutput::take(void* cookie, const char* bytes, std::size_t size) {
  return static_cast<ssize_t>(static_cast<MemoryOutput*>(cookie)->append(bytes, size));
}

bool MemoryOutput::write(std::span<const unsigned char> bytes) {
  return append(reinterpret_cast<const char*>(bytes.data()), bytes.size()) == bytes.size();
}

bool MemoryOutput::writeAt(std::uint64_t position, std::span<const unsigned char> bytes) {
  if (position + bytes.size() > data_.size()) {
    // A write reaching past the end cuts the data at position and appends, so the capacity applies
    // to it.
    data_.resize(static_cast<std::size_t>(position));
    return write(bytes);
  }
  std::copy(bytes.begin(), bytes.end(), data_.begin() + static_cast<std::ptrdiff_t>(position));
  return true;
}

std::string MemoryOutput::text() {
  // Buffered bytes are missing from data_ until the flush.
  std::fflush(stream_);
  return data_;
}
