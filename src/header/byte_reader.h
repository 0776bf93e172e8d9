#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>

// Reads a stream through a large buffer of its own, so that headers can be taken a byte at a time
// and bodies a block at a time without a library call per byte.
class ByteReader {
public:
  explicit ByteReader(std::FILE* stream);

  // False when no byte is left (end of file or a read error). Inline: items take it per byte.
  bool readByte(unsigned char& byte) {
    if (position_ == filled_ && !refill()) {
      return false;
    }
    byte = buffer_[position_++];
    return true;
  }
  // Reads up to count bytes; returns how many came. Inline for the item values of a header.
  std::size_t read(unsigned char* destination, std::size_t count) {
    if (filled_ - position_ < count) {
      return readAcrossRefills(destination, count);
    }
    std::memcpy(destination, buffer_.get() + position_, count);
    position_ += count;
    return count;
  }
  // Hands out every byte buffered so far (refilling first when none is); empty at the end. The
  // bytes are the caller's to change and are consumed.
  std::span<unsigned char> nextBlock();
  // True once a read wanted a byte and met the end of the file; a read error never sets it.
  bool metEndOfFile() const { return metEndOfFile_; }

private:
  bool refill();
  std::size_t readAcrossRefills(unsigned char* destination, std::size_t count);

  std::FILE* stream_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t position_ = 0; // next byte to hand out
  std::size_t filled_ = 0;   // bytes in the buffer
  bool exhausted_ = false;   // a refill came back empty; no more reads are tried
  bool metEndOfFile_ = false;
};
