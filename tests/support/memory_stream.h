#pragma once

#include <cstddef>
#include <cstdio>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "files/byte_sink.h"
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

// An output into memory, for running printers and writers without files: a stream, or a sink
// (use one or the other). Past capacity bytes its writes fail with ENOSPC, as on a full disk.
class MemoryOutput final : public ByteSink {
public:
  explicit MemoryOutput(std::size_t capacity = std::numeric_limits<std::size_t>::max());
  ~MemoryOutput() override;
  MemoryOutput(const MemoryOutput&) = delete;
  MemoryOutput& operator=(const MemoryOutput&) = delete;

  std::FILE* stream() const { return stream_; }
  // What has been written so far.
  std::string text();

  bool write(std::span<const unsigned char> bytes) override;
  bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) override;
  bool close() override { return true; }

private:
  static ssize_t take(void* cookie, const char* bytes, std::size_t size);
  // Appends as much of bytes as fits, as a write to a full disk does; the count taken.
  std::size_t append(const char* bytes, std::size_t size);

  std::string data_;
  std::size_t capacity_;
  std::FILE* stream_;
};
