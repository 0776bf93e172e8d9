#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "header/header_walker.h"
#include "text/short_line.h"

// Where the texts of a header read item by item are kept: a value never exceeds 255 bytes.
struct LineTextRoom {
  std::array<unsigned char, 255> to;
  std::array<unsigned char, 255> from;
  std::array<unsigned char, 255> title;
};

// Reads the next header with walker into a fresh line, its texts in the reader's buffer or in
// room, valid until the walker reads on. Returns the step that ended the header.
HeaderStep readShortLine(HeaderWalker& walker, ShortLine& line, LineTextRoom& room);
