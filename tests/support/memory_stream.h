#pragma once

#include <cstdio>
#include <string>

// An output stream into memory, for running printers without files.
class MemoryOutput {
public:
  MemoryOutput() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryOutput();
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  std::FILE* stream() const { return stream_; }
  // What has been written so far.
  std::string text();

private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};
