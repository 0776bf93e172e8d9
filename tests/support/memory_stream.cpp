#include "support/memory_stream.h"

#include <cstdlib>

MemoryInput::MemoryInput(Bytes bytes) : data(std::move(bytes)) {
  // fmemopen refuses an empty buffer.
  stream = data.empty() ? std::fopen("/dev/null", "rb") : fmemopen(data.data(), data.size(), "rb");
  reader = std::make_unique<ByteReader>(stream);
}

MemoryInput::~MemoryInput() {
  std::fclose(stream);
}

MemoryOutput::~MemoryOutput() {
  std::fclose(stream_);
  std::free(data_);
}

std::string MemoryOutput::text() {
  std::fflush(stream_);
  return std::string(data_, size_);
}
