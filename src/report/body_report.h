#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <vector>

#include "files/byte_sink.h"
#include "files/console.h"
#include "pfh/reader.h"
#include "report/line_end_folding.h"

// Shows a body on a file or a pipe, turning each carriage return and line feed pair into one
// line end. Blocks may split a pair; the display carries the carriage return over. Each block is
// summed, stripped under -7 and folded in one pass into one buffer, and goes out in one large
// write.
class BodyDisplay {
public:
  explicit BodyDisplay(std::FILE* out) : out_(out) {}
  // Adds block's bytes as they stand to bodySum and shows them, with bit 7 cleared when strip is
  // set.
  void sumAndShow(std::span<const unsigned char> block, std::uint16_t& bodySum, bool strip);
  void finish(); // a carriage return at the very end is shown alone

private:
  std::FILE* out_;
  LineEndFolding folding_;
  std::vector<unsigned char> shown_; // the folded block, one byte longer than the largest block
};

// A body to copy: the reader, past the header, and the descriptor it reads (-1 for a reader of
// anything else), whose rest may then be read ahead.
struct BodyInput {
  pfh::Reader& reader;
  int descriptor = -1;
};

// What reading a body gave: its sum, and the errno of a read that ended it early (0 when it
// was read to its end).
struct BodyRead {
  std::uint16_t bodySum = 0;
  int readError = 0;
};

// Reads the rest of input as the body, up to its end or a read error, and shows it on out, with
// its controls visible when out is a terminal (visibleControls), where a body that does not end
// with a line end is followed by one. With out null, only sums it.
BodyRead displayBody(pfh::Reader& input, std::FILE* out, bool strip, bool visibleControls);

struct BodyCopy {
  BodyRead read;
  bool writeFailed = false; // the copy stopped at a write that failed
};

// Copies the rest of input to output, up to its end or a read error; a failed write is reported
// with outputName and ends it.
BodyCopy copyBody(const BodyInput& input, ByteSink& output, const char* outputName, bool strip,
                  std::FILE* err);

// Flushes the console's output, then reports the read error that ended the body, if one did
// (false), or warns when the body sum is not the expected one (a header without a Body-checksum
// item expects none that a body could match).
bool checkBodySum(Console console, const char* inputName, BodyRead body,
                  std::optional<std::uint16_t> expected);
