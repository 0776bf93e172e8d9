#include "files/block_output.h"

namespace {

constexpr std::size_t BLOCK_SIZE = 1 << 20;

} // namespace

BlockOutput::BlockOutput(ByteSink& sink) : sink_(sink) {
  block_.reserve(BLOCK_SIZE);
}

bool BlockOutput::put(std::span<const unsigned char> bytes) {
  if (block_.size() + bytes.size() > BLOCK_SIZE && !flush()) {
    return false;
  }
  // What fills a block by itself goes straight out, without a copy.
  if (bytes.size() >= BLOCK_SIZE) {
    return sink_.write(bytes);
  }
  block_.insert(block_.end(), bytes.begin(), bytes.end());
  return true;
}

bool BlockOutput::flush() {
  bool written = sink_.write(block_);
  block_.clear();
  return written;
}
