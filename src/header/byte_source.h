#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <sys/types.h>

// Where a ByteReader takes its bytes from, a block per call.
class ByteSource {
public:
  virtual ~ByteSource() = default;
  // Reads up to size bytes into buffer: how many came, 0 at the end of the file, or -1 with errno
  // telling why the read failed.
  virtual ssize_t readBlock(unsigned char* buffer, std::size_t size) = 0;
  // The number of bytes a regular file holds; none for a stream that cannot tell.
  virtual std::optional<std::uint64_t> knownSize() const { return std::nullopt; }
};

// Reads an open file descriptor with read(2). Does not own the descriptor.
class DescriptorSource : public ByteSource {
public:
  explicit DescriptorSource(int descriptor) : descriptor_(descriptor) {}

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override;
  std::optional<std::uint64_t> knownSize() const override;
  int descriptor() const { return descriptor_; }

protected:
  int descriptor_;
};
