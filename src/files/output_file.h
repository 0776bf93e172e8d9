#pragma once

#include "files/byte_sink.h"

// An output descriptor, written with write(2) and pwrite(2) in the blocks it is given. The
// descriptor is closed at the end of its life, if close() was not called.
class OutputFile final : public ByteSink {
public:
  OutputFile() = default;
  explicit OutputFile(int descriptor) : descriptor_(descriptor) {}
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  ~OutputFile() override;

  bool isOpen() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }

  bool write(std::span<const unsigned char> bytes) override;
  bool writeAt(std::uint64_t position, std::span<const unsigned char> bytes) override;
  // Puts everything written so far on the disk; false, with errno, when it failed.
  bool sync();
  // The descriptor is gone afterwards, whether the close succeeded or not.
  bool close() override;

private:
  int descriptor_ = -1;
};
