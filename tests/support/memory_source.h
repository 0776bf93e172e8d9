#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "pfh/reader.h"

// Bytes in memory as a source of a reader, handed out in blocks as a file's reads hand them
// out, or at most blockSize at a time, as a pipe may. With failAfter, every read once that many
// bytes have gone fails with error, as a failing disk's does. The bytes must outlive it.
class MemorySource : public pfh::ByteSource {
public:
  explicit MemorySource(std::span<const unsigned char> bytes,
                        std::optional<std::size_t> failAfter = std::nullopt, int error = EIO,
                        std::size_t blockSize = SIZE_MAX)
      : bytes_(bytes), failAfter_(failAfter), error_(error), blockSize_(blockSize) {}

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> knownSize() const override { return bytes_.size(); }

private:
  std::span<const unsigned char> bytes_;
  std::optional<std::size_t> failAfter_;
  int error_;
  std::size_t blockSize_;
  std::size_t position_ = 0;
};
