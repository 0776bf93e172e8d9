#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <span>

#include "header/byte_source.h"

// Reads a source through a large buffer of its own, so that headers can be taken a byte at a time
// and bodies a block at a time without a call to the source per byte. Tells the end of the file
// from a read error, and keeps the error's errno.
class ByteReader {
public:
  explicit ByteReader(ByteSource& source);
  // Reads bytes already in memory, in place: the whole of them is the one buffer, and their end
  // is the end of the file. The bytes must outlive the reader.
  explicit ByteReader(std::span<unsigned char> bytes);

  // False when no byte is left: the end of the file, or a read error (see failed()). Inline:
  // items take it per byte.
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
    std::memcpy(destination, buffer_ + position_, count);
    position_ += count;
    return count;
  }
  // The bytes buffered and not yet handed out, without refilling: headers are read straight from
  // here when a whole item is in it.
  std::span<const unsigned char> buffered() const {
    return {buffer_ + position_, filled_ - position_};
  }
  // Consumes count of the buffered bytes.
  void skip(std::size_t count) { position_ += count; }
  // Where the next byte lies in the buffer: for a reader of bytes in memory, their offset.
  std::size_t position() const { return position_; }
  // Hands out every byte buffered so far (refilling first when none is); empty at the end. The
  // bytes are the caller's to change and are consumed.
  std::span<unsigned char> nextBlock();
  // Reads blocks of size bytes from the next refill on, for a body taken block by block: the
  // size that moves it fastest differs between showing it and copying it.
  void useBlocksOf(std::size_t size) { wantedBlockSize_ = size; }
  // True once a read wanted a byte and met the end of the file; a read error never sets it.
  bool metEndOfFile() const { return metEndOfFile_; }
  // True once a read of the source failed; no further read is tried.
  bool failed() const { return error_ != 0; }
  // The errno of the failed read; 0 while none has failed.
  int error() const { return error_; }
  // The source read; only for a reader made from one.
  ByteSource& source() const { return *source_; }

private:
  bool refill();
  std::size_t readAcrossRefills(unsigned char* destination, std::size_t count);

  ByteSource* source_; // none for bytes in memory
  std::unique_ptr<unsigned char[]> ownBuffer_;
  unsigned char* buffer_;
  std::size_t blockSize_;       // room of the buffer that a refill fills
  std::size_t wantedBlockSize_; // the room for the next refill
  std::size_t position_ = 0;    // next byte to hand out
  std::size_t filled_ = 0;      // bytes in the buffer
  bool exhausted_ = false;      // a refill came back empty; no more reads are tried
  bool metEndOfFile_ = false;
  int error_ = 0;
};
