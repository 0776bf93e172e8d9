#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "text/listing_clock.h"
#include "text/short_line.h"
#include "text/visible_text.h"

// The line is laid out in place: blanks set first where the columns pad, digits taken two at a
// time from tables, texts copied whole. A formatted print of the same line costs several times
// as much, which counts when a directory file holds a million headers.

namespace {

constexpr std::size_t TO_WIDTH = 12;
constexpr std::size_t FROM_WIDTH = 10;
constexpr std::size_t LENGTH_WIDTH = 7;

// "00", "01" .. "ff", and "00" .. "99".
constexpr std::array<char, 512> HEX_PAIRS = [] {
  std::array<char, 512> pairs{};
  for (std::size_t value = 0; value < 256; ++value) {
    pairs[2 * value] = "0123456789abcdef"[value >> 4];
    pairs[2 * value + 1] = "0123456789abcdef"[value & 0xF];
  }
  return pairs;
}();
constexpr std::array<char, 200> DECIMAL_PAIRS = [] {
  std::array<char, 200> pairs{};
  for (std::size_t value = 0; value < 100; ++value) {
    pairs[2 * value] = static_cast<char>('0' + value / 10);
    pairs[2 * value + 1] = static_cast<char>('0' + value % 10);
  }
  return pairs;
}();

char* putHexByte(char* at, std::uint32_t byte) {
  std::memcpy(at, &HEX_PAIRS[2 * std::size_t{byte & 0xFF}], 2);
  return at + 2;
}

char* putTwoDigits(char* at, int value) {
  std::memcpy(at, &DECIMAL_PAIRS[2 * static_cast<std::size_t>(value)], 2);
  return at + 2;
}

// Right-aligned in seven places with leading blanks; a longer number takes the room it needs.
char* putLength(char* at, std::uint32_t value) {
  char digits[10];
  char* first = digits + sizeof digits;
  while (value >= 100) {
    first -= 2;
    std::memcpy(first, &DECIMAL_PAIRS[2 * std::size_t{value % 100}], 2);
    value /= 100;
  }
  if (value >= 10) {
    first -= 2;
    std::memcpy(first, &DECIMAL_PAIRS[2 * std::size_t{value}], 2);
  } else {
    *--first = static_cast<char>('0' + value);
  }
  auto count = static_cast<std::size_t>(digits + sizeof digits - first);
  std::size_t blanks = count < LENGTH_WIDTH ? LENGTH_WIDTH - count : 0;
  std::memset(at, ' ', LENGTH_WIDTH);
  std::memcpy(at + blanks, first, count);
  return at + blanks + count;
}

// Month and day, a slash, hour and minute on the clock; question marks for no time.
char* putDateTime(char* at, std::uint32_t fileTime, ListingClock& clock) {
  if (fileTime == 0) {
    constexpr std::string_view NO_TIME =
        "???\?/????"; // "\?" keeps "??/" from reading as a trigraph
    std::memcpy(at, NO_TIME.data(), NO_TIME.size());
    return at + NO_TIME.size();
  }
  ListingClock::Minute shown = clock.minuteOf(fileTime);
  at = putTwoDigits(at, shown.month);
  at = putTwoDigits(at, shown.day);
  *at++ = '/';
  at = putTwoDigits(at, shown.hour);
  return putTwoDigits(at, shown.minute);
}

// Shown for a terminal: the forms of the text's first characters that fit in width columns, a
// form that would pass it left out whole, padded with blanks to width.
char* putShownColumn(char* at, std::string_view text, std::size_t width) {
  std::size_t used = forEachShownForm(text, width, [&at](std::string_view form) {
    std::memcpy(at, form.data(), form.size());
    at += form.size();
  });
  std::memset(at, ' ', width - used);
  return at + (width - used);
}

} // namespace

char* writeShortLine(char* at, const ShortLine& line, bool visibleControls, ListingClock& clock) {
  at = putHexByte(at, line.fileNumber >> 24);
  at = putHexByte(at, line.fileNumber >> 16);
  at = putHexByte(at, line.fileNumber >> 8);
  at = putHexByte(at, line.fileNumber);
  *at++ = ' ';
  at = putHexByte(at, line.fileType);
  at = putLength(at, line.fileLength);
  *at++ = ' ';
  std::string_view title = line.titleText.view();
  if (visibleControls) {
    at = putShownColumn(at, line.toText.view(), TO_WIDTH);
    at = putShownColumn(at, line.fromText.view(), FROM_WIDTH);
    at = putDateTime(at, line.fileTime, clock);
    *at++ = ' ';
    forEachShownForm(title, SIZE_MAX, [&at](std::string_view form) {
      std::memcpy(at, form.data(), form.size());
      at += form.size();
    });
  } else {
    // The two columns are blanks where their texts end.
    std::memset(at, ' ', TO_WIDTH + FROM_WIDTH);
    std::string_view to = line.toText.head(TO_WIDTH);
    std::string_view from = line.fromText.head(FROM_WIDTH);
    std::memcpy(at, to.data(), to.size());
    std::memcpy(at + TO_WIDTH, from.data(), from.size());
    at = putDateTime(at + TO_WIDTH + FROM_WIDTH, line.fileTime, clock);
    *at++ = ' ';
    std::memcpy(at, title.data(), title.size());
    at += title.size();
  }
  *at++ = '\n';
  return at;
}
