#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <span>
#include <string>

#include "files/byte_sink.h"
#include "pfh/reader.h"
#include "support/memory_source.h"

// A reader over bytes in memory, for running the modes without files.
class MemoryInput {
public:
  explicit MemoryInput(std::span<const unsigned char> bytes,
                       std::optional<std::size_t> failAfter = std::nullopt,
                       std::size_t blockSize = SIZE_MAX)
      : source_(bytes, failAfter, EIO, blockSize), reader_(source_) {}

  pfh::Reader& reader() { return reader_; }

private:
  MemorySource source_;
  pfh::Reader reader_;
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
