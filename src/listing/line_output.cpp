#include "listing/line_output.h"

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
