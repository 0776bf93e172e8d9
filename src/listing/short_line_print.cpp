#include <algorithm>
#include <cstring>
#include <string_view>

#include "listing/short_line.h"
#include "text/time_text.h"
#include "text/visible_text.h"

namespace {

// Builds a line in a local buffer. These few conversions cost a small part of what a formatted
// print costs, which counts when a directory file holds a million headers.
class LineBuilder {
public:
  void put(char character) { buffer_[used_++] = character; }
  void append(std::string_view text) {
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  // Exactly digits lowercase hexadecimal digits, with leading zeros.
  void hex(std::uint32_t value, int digits) {
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      put("0123456789abcdef"[(value >> shift) & 0xF]);
    }
  }
  // Right-aligned in width places with leading blanks; a longer number takes the room it needs.
  void decimal(std::uint32_t value, std::size_t width) {
    char digits[10];
    std::size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (; width > count; --width) {
      put(' ');
    }
    while (count > 0) {
      put(digits[--count]);
    }
  }
  // A number below 100 as two digits with a leading zero.
  void twoDigits(int value) {
    put(static_cast<char>('0' + value / 10));
    put(static_cast<char>('0' + value % 10));
  }
  // The text's first width characters, padded with blanks on the right to width. Shown for a
  // terminal, the width counts the columns of the shown forms, and a form that would pass it is
  // left out whole.
  void column(std::string_view text, std::size_t width, bool visibleControls) {
    std::size_t used = 0;
    if (visibleControls) {
      used = forEachShownForm(text, width, [this](std::string_view form) { append(form); });
    } else {
      used = std::min(text.size(), width);
      append(text.substr(0, used));
    }
    for (; used < width; ++used) {
      put(' ');
    }
  }
  void wholeText(std::string_view text, bool visibleControls) {
    if (visibleControls) {
      forEachShownForm(text, SIZE_MAX, [this](std::string_view form) { append(form); });
    } else {
      append(text);
    }
  }
  std::string_view line() const { return {buffer_, used_}; }

private:
  // The longest line, a ten-digit length and a 255-byte title, takes 310 bytes; shown for a
  // terminal, where one byte may become four, 1141.
  char buffer_[1152];
  std::size_t used_ = 0;
};

// Month and day, a slash, hour and minute in local time; question marks for no time.
void appendDateTime(LineBuilder& builder, std::uint32_t fileTime) {
  if (fileTime == 0) {
    builder.append("???\?/????"); // "\?" keeps "??/" from reading as a trigraph
    return;
  }
  std::tm broken = localTimeOf(fileTime);
  builder.twoDigits(broken.tm_mon + 1);
  builder.twoDigits(broken.tm_mday);
  builder.put('/');
  builder.twoDigits(broken.tm_hour);
  builder.twoDigits(broken.tm_min);
}

} // namespace

void printShortLine(std::FILE* out, const ShortLine& line, bool visibleControls) {
  LineBuilder builder;
  builder.hex(line.fileNumber, 8);
  builder.put(' ');
  builder.hex(line.fileType, 2);
  builder.decimal(line.fileLength, 7);
  builder.put(' ');
  builder.column(line.toText.view(), 12, visibleControls);
  builder.column(line.fromText.view(), 10, visibleControls);
  appendDateTime(builder, line.fileTime);
  builder.put(' ');
  builder.wholeText(line.titleText.view(), visibleControls);
  builder.put('\n');
  std::string_view text = builder.line();
  std::fwrite(text.data(), 1, text.size(), out);
}
