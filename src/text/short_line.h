#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "pfh/header.h"
#include "pfh/reader.h"
#include "text/listing_clock.h"

// A text column's value: an item's value bytes, shown up to the first zero byte. It points into
// the header's bytes and lives as long as they do.
struct LineText {
  static constexpr unsigned char NO_BYTES[1] = {0};
  const unsigned char* value = NO_BYTES; // never null, so that it may always be copied from
  std::uint8_t length = 0; // the value's length; the text may end sooner, at a zero byte

  bool empty() const { return length == 0 || value[0] == 0; }
  // The text's first width bytes at most.
  std::string_view head(std::size_t width) const {
    std::size_t size = length < width ? length : width;
    const void* zero = size != 0 ? std::memchr(value, 0, size) : nullptr;
    size = zero != nullptr
               ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - value)
               : size;
    return {reinterpret_cast<const char*>(value), size};
  }
  std::string_view view() const { return head(length); }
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
  std::uint32_t latestUpload = 0; // the latest of the header's Upload-times, as unsigned numbers
  // The end of the header's bytes the texts lie in, up to which they may be read past their
  // values; none when the texts lie elsewhere.
  const unsigned char* bytesEnd = nullptr;
};

// The column heading above the lines.
inline constexpr std::string_view SHORT_LINE_HEADING =
    " File_ID Ty Length To          From      Date/Time Title\n";

// The line of each header a reader steps to with it, made of the items the reader's walk hands
// over as it finds the header's end, in the order they come: later ones replace earlier ones,
// except AX25-Uploader and User-Filename, which only fill an empty From or Title.
class LineItems final : public pfh::ItemVisitor {
public:
  LineItems();

  void headerStarts() override { line_ = ShortLine(); }
  void item(const pfh::Item& item) override;
  // The line of header, the one the reader's last step met with this visitor; its texts point
  // into the header's bytes.
  ShortLine lineOf(const pfh::HeaderView& header) const {
    ShortLine line = line_;
    const std::span<const unsigned char> bytes = header.bytes();
    line.bytesEnd = bytes.data() + bytes.size();
    return line;
  }

private:
  ShortLine line_;
};

// The longest line, with its line end: a ten-digit length and a 255-byte title take 310 bytes;
// shown for a terminal, where one byte of a text may become four, 1141.
inline constexpr std::size_t LONGEST_SHORT_LINE = 1141;

// Writes the line at at, which has room for LONGEST_SHORT_LINE bytes, and returns its end: file
// number, type and length, the To and From columns cut and padded, "MMDD/hhmm" on clock
// (question marks for no time), the whole title and a line end. With visibleControls, for a
// terminal, the texts' control bytes are shown visibly.
char* writeShortLine(char* at, const ShortLine& line, bool visibleControls,
                     const ListingClock& clock);
