#include <algorithm>
#include <array>
#include <bit>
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
char* putDateTime(char* at, std::uint32_t fileTime, const ListingClock& clock) {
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

// The To and From columns are copied 16 bytes at a time where the header's bytes go on that far,
// the text's end found and the rest of the column blanked in two 8-byte words, without a call:
// most such texts are a few bytes long.
using Word = std::uint64_t;
constexpr std::size_t WORD_SIZE = sizeof(Word);
constexpr std::size_t COLUMN_COPY = 2 * WORD_SIZE;
constexpr Word LOW_SEVEN_BITS = 0x7F7F7F7F7F7F7F7FU;
constexpr Word BLANK_WORD = 0x2020202020202020U;
// 0xFF for the bytes of a column that show its text, read from SHOWN_BYTES + 16 - shown.
constexpr std::array<unsigned char, 2 * COLUMN_COPY> SHOWN_BYTES = [] {
  std::array<unsigned char, 2 * COLUMN_COPY> bytes{};
  for (std::size_t at = 0; at < COLUMN_COPY; ++at) {
    bytes[at] = 0xFF;
  }
  return bytes;
}();

Word wordAt(const void* at) {
  Word word = 0;
  std::memcpy(&word, at, WORD_SIZE);
  return word;
}

// The place of the word's first zero byte in memory order; 8 for none. The high bit of each
// zero byte is set, and only of those.
std::size_t firstZeroByte(Word word) {
  Word zeros = ~(((word & LOW_SEVEN_BITS) + LOW_SEVEN_BITS) | word | LOW_SEVEN_BITS);
  int bits = std::endian::native == std::endian::little ? std::countr_zero(zeros)
                                                        : std::countl_zero(zeros);
  return static_cast<std::size_t>(bits) / 8;
}

// The text in a column of width (at most 16) places, padded with blanks; it may write 16 bytes,
// which the next column's or the time's cover.
char* putColumn(char* at, const LineText& text, std::size_t width, const unsigned char* bytesEnd) {
  if (text.length == 0 || bytesEnd == nullptr ||
      static_cast<std::size_t>(bytesEnd - text.value) < COLUMN_COPY) {
    std::string_view shown = text.head(width);
    std::memset(at, ' ', width);
    std::memcpy(at, shown.data(), shown.size());
    return at + width;
  }
  Word first = wordAt(text.value);
  Word second = wordAt(text.value + WORD_SIZE);
  std::size_t shown = firstZeroByte(first);
  if (shown == WORD_SIZE) {
    shown += firstZeroByte(second);
  }
  shown = std::min({shown, std::size_t{text.length}, width});
  Word firstShown = wordAt(SHOWN_BYTES.data() + COLUMN_COPY - shown);
  Word secondShown = wordAt(SHOWN_BYTES.data() + COLUMN_COPY - shown + WORD_SIZE);
  first = (first & firstShown) | (BLANK_WORD & ~firstShown);
  second = (second & secondShown) | (BLANK_WORD & ~secondShown);
  std::memcpy(at, &first, WORD_SIZE);
  std::memcpy(at + WORD_SIZE, &second, WORD_SIZE);
  return at + width;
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

char* writeShortLine(char* at, const ShortLine& line, bool visibleControls,
                     const ListingClock& clock) {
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
    at = putColumn(at, line.toText, TO_WIDTH, line.bytesEnd);
    at = putColumn(at, line.fromText, FROM_WIDTH, line.bytesEnd);
    at = putDateTime(at, line.fileTime, clock);
    *at++ = ' ';
    std::memcpy(at, title.data(), title.size());
    at += title.size();
  }
  *at++ = '\n';
  return at;
}
