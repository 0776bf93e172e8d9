#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "header/header_walker.h"

// A text column's value: an item's text, up to its first zero byte. Only its length is set for
// a new line; its characters are never cleared, since only the first length of them are read.
struct LineText {
  std::array<char, 255> characters; // a value never exceeds 255 bytes
  std::uint8_t length = 0;

  std::string_view view() const { return {characters.data(), length}; }
};

// What one listing line shows about a header.
struct ShortLine {
  std::uint32_t fileNumber = 0;
  std::uint8_t fileType = 0;
  std::uint32_t fileLength = 0;
  std::uint32_t fileTime = 0; // seconds since 1970; 0: no time
  LineText toText;
  LineText fromText;
  LineText titleText;
};

// Reads the next header with walker into line, and raises hightime to every later Upload-time,
// also in a header that then fails its check. Returns the step that ended the header.
HeaderStep readShortLine(HeaderWalker& walker, ShortLine& line, std::uint32_t& hightime);

// Writes the line in one write: file number, type and length, the To and From columns cut and
// padded, "MMDD/hhmm" in local time (question marks for no time), and the whole title. With
// visibleControls, for a terminal, the texts' control bytes are shown visibly.
void printShortLine(std::FILE* out, const ShortLine& line, bool visibleControls);
