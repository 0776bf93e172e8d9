#include "support/memory_stream.h"

#include <cstdlib>

MemoryOutput::~MemoryOutput() {
  std::fclose(stream_);
  std::free(data_);
}

std::string MemoryOutput::text() {
  std::fflush(stream_);
  return std::string(data_, size_);
}
