#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

#include "text/short_line.h"

// The listing's lines on their way to the console. For a file or a pipe they are gathered into
// one large block that goes out in one fwrite, large enough for stdio to hand it straight to
// write(2): a directory file of a million headers costs a few hundred calls, not a million.
// With eachLine, for a terminal or a listing of a line per file, every line goes out at once.
class LineOutput {
public:
  LineOutput(std::FILE* out, bool eachLine, Clock clock);

  // Writes the line into the block, handing the block on once it is nearly full.
  void put(const ShortLine& line, bool visibleControls) {
    used_ = static_cast<std::size_t>(
        writeShortLine(block_.get() + used_, line, visibleControls, clock_) - block_.get());
    if (eachLine_ || BLOCK_SIZE - used_ < LONGEST_SHORT_LINE) {
      flush();
    }
  }
  // Lines laid out already, as writeShortLine lays them out.
  void put(std::string_view laidOut);
  // Hands the gathered lines to the stream, as anything else written to the console must wait
  // for; an error shows in the stream's error flag, as for any other write to it.
  void flush();
  const ListingClock& clock() const { return clock_; }

private:
  static constexpr std::size_t BLOCK_SIZE = std::size_t{256} * 1024;

  std::FILE* out_;
  bool eachLine_;
  std::unique_ptr<char[]> block_;
  std::size_t used_ = 0;
  ListingClock clock_; // the run's times, made after the zone is read
};
