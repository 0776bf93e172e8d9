#pragma once

#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "header/byte_reader.h"

// An input stream over bytes in memory, for running readers without files. The bytes must
// outlive it.
class MemoryInput {
public:
  explicit MemoryInput(std::span<const unsigned char> bytes);
  ~MemoryInput();
  MemoryInput(const MemoryInput&) = delete;
  MemoryInput& operator=(const MemoryInput&) = delete;

  std::FILE* stream() const { return stream_; }
  // A reader over the stream, made on first use; read through one or the other, not both.
  ByteReader& reader();

private:
  std::FILE* stream_;
  std::unique_ptr<ByteReader> reader_;
};

// An output stream into memory, for running printers without files. Past capacity bytes its
// writes fail with ENOSPC, as on a full disk.
class MemoryOutput {
public:
  explicit MemoryOutput(std::size_t capacity = std::numeric_limits<std::size_t>::max());
  ~MemoryOutput();
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  std::FILE* stream() const { return stream_; }
  // Gives the stream to code that closes it itself; text() then holds what reached it.
  std::FILE* handOver();
  // What has been written so far.
  std::string text();

private:
  static ssize_t take(void* cookie, const char* bytes, std::size_t size);

  std::string data_;
  std::size_t capacity_;
  std::FILE* stream_;
  bool handedOver_ = false;
};
