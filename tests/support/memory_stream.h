#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "header/byte_reader.h"
#include "support/header_builder.h"

// A stream over bytes in memory, so that readers can be run without files.
struct MemoryInput {
  explicit MemoryInput(Bytes bytes);
  ~MemoryInput();
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;

  Bytes data;
  std::FILE* stream = nullptr;
  std::unique_ptr<ByteReader> reader;
};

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
