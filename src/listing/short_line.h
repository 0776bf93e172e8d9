#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "header/byte_reader.h"
#include "header/item_reader.h"

// A text column's value: an item's text with its zero byte; a value never exceeds 255 bytes.
using LineText = std::array<char, 256>;

// What one listing line shows about a header.
struct ShortLine {
  std::uint32_t fileNumber = 0;
  std::uint8_t fileType = 0;
  std::uint32_t fileLength = 0;
  std::uint32_t fileTime = 0; // seconds since 1970; 0: no time
  LineText toText{};
  LineText fromText{};
  LineText titleText{};
};

// Reads the items after a signature into line, and raises hightime to every later Upload-time,
// also in a header that then fails its check. Returns the header's checksum state.
HeaderReading readShortLine(ByteReader& input, ShortLine& line, std::uint32_t& hightime);

// Writes the line in one write: file number, type and length, the To and From columns cut and
// padded, "MMDD/hhmm" in local time (question marks for no time), and the whole title. With
// visibleControls, for a terminal, the texts' control bytes are shown visibly.
void printShortLine(std::FILE* out, const ShortLine& line, bool visibleControls);
