#include "listing/line_output.h"

#include <cstring>

LineOutput::LineOutput(std::FILE* out, bool eachLine, Clock clock)
    // Not cleared first: only the written part of it is handed on.
    : out_(out), eachLine_(eachLine), block_(std::make_unique_for_overwrite<char[]>(BLOCK_SIZE)),
      clock_(clock) {}

void LineOutput::flush() {
  if (used_ != 0) {
    std::fwrite(block_.get(), 1, used_, out_);
    used_ = 0;
  }
}

void LineOutput::put(std::string_view laidOut) {
  if (laidOut.empty()) {
    return;
  }
  // Many lines go out as they are, without a copy into the block.
  if (laidOut.size() >= BLOCK_SIZE / 8) {
    flush();
    std::fwrite(laidOut.data(), 1, laidOut.size(), out_);
    return;
  }
  if (BLOCK_SIZE - used_ < laidOut.size()) {
    flush();
  }
  std::memcpy(block_.get() + used_, laidOut.data(), laidOut.size());
  used_ += laidOut.size();
  // Room is kept for the longest line, which the other put writes before it looks.
  if (eachLine_ || BLOCK_SIZE - used_ < LONGEST_SHORT_LINE) {
    flush();
  }
}
