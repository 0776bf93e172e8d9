#include "header/byte_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace {
// Large enough that headers cost few read calls, small enough to stay in the processor's cache
// while they are walked.
constexpr std::size_t READ_BLOCK_SIZE = std::size_t{64} * 1024;

// The kernel copies a read into a buffer that starts off a cache line (as malloc's large blocks
// do, 16 bytes into a page) about a quarter more slowly, so the reads go to a line's start.
constexpr std::size_t BUFFER_ALIGNMENT = 64;

// Makes owner room for size bytes from a cache line's start; returns that start.
unsigned char* alignedRoom(std::unique_ptr<unsigned char[]>& owner, std::size_t size) {
  std::size_t room = size + BUFFER_ALIGNMENT - 1;
  owner = std::make_unique_for_overwrite<unsigned char[]>(room);
  void* start = owner.get();
  return static_cast<unsigned char*>(std::align(BUFFER_ALIGNMENT, size, start, room));
}
} // namespace

ByteReader::ByteReader(ByteSource& source)
    // Not cleared first: only bytes that a read has filled are ever handed out.
    : source_(&source), buffer_(alignedRoom(ownBuffer_, READ_BLOCK_SIZE)),
      blockSize_(READ_BLOCK_SIZE), wantedBlockSize_(READ_BLOCK_SIZE) {}

ByteReader::ByteReader(std::span<unsigned char> bytes)
    : source_(nullptr), buffer_(bytes.data()), blockSize_(bytes.size()),
      wantedBlockSize_(bytes.size()), filled_(bytes.size()) {}

bool ByteReader::refill() {
  if (exhausted_) {
    return false;
  }
  if (source_ == nullptr) {
    exhausted_ = true;
    metEndOfFile_ = true;
    return false;
  }
  position_ = 0;
  filled_ = 0;
  // Nothing buffered is left to keep, so the buffer can be replaced.
  if (wantedBlockSize_ != blockSize_) {
    ownBuffer_.reset();
    buffer_ = alignedRoom(ownBuffer_, wantedBlockSize_);
    blockSize_ = wantedBlockSize_;
  }
  ssize_t count = source_->readBlock(buffer_, blockSize_);
  if (count <= 0) {
    exhausted_ = true;
    if (count < 0) {
      error_ = errno != 0 ? errno : EIO; // a failure must never pass for the end of the file
    } else {
      metEndOfFile_ = true;
    }
    return false;
  }
  filled_ = static_cast<std::size_t>(count);
  return true;
}

std::size_t ByteReader::readAcrossRefills(unsigned char* destination, std::size_t count) {
  std::size_t copied = 0;
  while (copied < count) {
    if (position_ == filled_ && !refill()) {
      break;
    }
    std::size_t chunk = std::min(count - copied, filled_ - position_);
    std::memcpy(destination + copied, buffer_ + position_, chunk);
    position_ += chunk;
    copied += chunk;
  }
  return copied;
}

std::span<unsigned char> ByteReader::nextBlock() {
  if (position_ == filled_ && !refill()) {
    return {};
  }
  std::span<unsigned char> block(buffer_ + position_, filled_ - position_);
  position_ = filled_;
  return block;
}
