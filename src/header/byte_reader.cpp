#include "header/byte_reader.h"

#include <cstring>

namespace {
// Large enough that a body costs few read calls, small enough to stay in the processor's cache
// while it is summed and shown.
constexpr std::size_t READ_BLOCK_SIZE = std::size_t{64} * 1024;
} // namespace

ByteReader::ByteReader(std::FILE* stream)
    // Not cleared first: only bytes that a read has filled are ever handed out.
    : stream_(stream), buffer_(std::make_unique_for_overwrite<unsigned char[]>(READ_BLOCK_SIZE)) {}

bool ByteReader::refill() {
  if (exhausted_) {
    return false;
  }
  position_ = 0;
  filled_ = std::fread(buffer_.get(), 1, READ_BLOCK_SIZE, stream_);
  if (filled_ == 0) {
    exhausted_ = true;
    metEndOfFile_ = std::feof(stream_) != 0 && std::ferror(stream_) == 0;
    return false;
  }
  return true;
}

std::size_t ByteReader::readAcrossRefills(unsigned char* destination, std::size_t count) {
  std::size_t copied = 0;
  while (copied < count) {
    if (position_ == filled_ && !refill()) {
      break;
    }
    std::size_t chunk = std::min(count - copied, filled_ - position_);
    std::memcpy(destination + copied, buffer_.get() + position_, chunk);
    position_ += chunk;
    copied += chunk;
  }
  return copied;
}

std::span<unsigned char> ByteReader::nextBlock() {
  if (position_ == filled_ && !refill()) {
    return {};
  }
  std::span<unsigned char> block(buffer_.get() + position_, filled_ - position_);
  position_ = filled_;
  return block;
}
