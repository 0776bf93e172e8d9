#include "support/memory_stream.h"

#include <algorithm>
#include <cerrno>

MemoryInput::MemoryInput(std::span<const unsigned char> bytes) {
  // fmemopen refuses a null buffer even of size 0, which an empty vector may hand out.
  static unsigned char none = 0;
  void* start = bytes.empty() ? &none : const_cast<unsigned char*>(bytes.data());
  stream_ = fmemopen(start, bytes.size(), "rb");
}

ByteReader& MemoryInput::reader() {
  if (!reader_) {
    reader_ = std::make_unique<ByteReader>(stream_);
  }
  return *reader_;
}

MemoryInput::~MemoryInput() {
  std::fclose(stream_);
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
