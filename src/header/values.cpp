/*
 * Holds the rules for item values and turns typed text into value bytes. parseValue and checkValue
 * both look up the item's table row and go by its type; valueWidth gives the size a type demands,
 * with 0 for no fixed size. A number without a row gets only the general size limit, and its text
 * is read as hex digits. A failed parse returns no bytes and a message saying what was expected;
 * the message tells failure, as an empty value can be valid. Numbers pass through parseNumber,
 * whose limit keeps them within the width they are stored in.
 */
#include "pfh/values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <initializer_list>

#include "header/header_layout.h"
#include "pfh/utc_time.h"

namespace pfh {

namespace {

bool isKnown(std::uint16_t number) {
  // findItemDef returns a reference and so cannot report a miss by null; only a row bearing the
  // same number counts, and 0 never does.
  return number != 0 && findItemDef(number).number == number;
}

// Plain loops and snprintf rather than <charconv> and std::to_string, whose tables the library
// would otherwise export.
std::string decimal(std::uint64_t number) {
  char text[24];
  std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(number));
  return text;
}

// The value of a digit in base (10 or 16); none for any other character.
std::optional<unsigned> digitValue(char character, unsigned base) {
  unsigned value = 0;
  if (character >= '0' && character <= '9') {
    value = static_cast<unsigned>(character - '0');
  } else if (base == 16 && character >= 'a' && character <= 'f') {
    value = static_cast<unsigned>(character - 'a' + 10);
  } else if (base == 16 && character >= 'A' && character <= 'F') {
    value = static_cast<unsigned>(character - 'A' + 10);
  } else {
    return std::nullopt;
  }
  return value;
}

// The parts one after another, appended rather than added: the library would otherwise export
// the string additions it instantiates.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) {
    text.append(part);
  }
  return text;
}

std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result.append(text);
  result.push_back('\'');
  return result;
}

ParsedValue parseNumberValue(std::string_view text, std::size_t width) {
  // Width 1 gives 255 and width 4 gives 4294967295; a width of 8 would shift by all 64 bits, which
  // is undefined.
  std::uint64_t most = (std::uint64_t{1} << (8 * width)) - 1;
  std::optional<std::uint64_t> number = parseNumber(text, most);
  if (!number) {
    return {{}, joined({"a number from 0 to ", decimal(most), ", not ", quoted(text)})};
  }
  return {lowByteFirst(*number, width), ""};
}

ParsedValue parseTimeValue(std::string_view text) {
  // A plain number wins over a date: 1970 means 1970 seconds, while a full UTC time fails here at
  // its first hyphen.
  std::optional<std::uint64_t> seconds = parseNumber(text, 0xFFFFFFFF);
  if (!seconds) {
    seconds = secondsOfIsoUtc(text);
  }
  if (!seconds) {
    return {{},
            joined({"seconds from 0 to 4294967295 or a UTC time from 1970-01-01T00:00:00Z to "
                    "2106-02-07T06:28:15Z, not ",
                    quoted(text)})};
  }
  return {lowByteFirst(*seconds, 4), ""};
}

ParsedValue parseCompressionValue(std::string_view text) {
  for (unsigned code = 0; code < 3; ++code) {
    // The loop must stay within codes that have a name, since comparing text with a null name is
    // undefined.
    if (text == compressionName(static_cast<std::uint8_t>(code))) {
      return {{static_cast<unsigned char>(code)}, ""};
    }
  }
  std::optional<std::uint64_t> number = parseNumber(text, 255);
  if (!number) {
    return {{}, joined({"none, pkarc, pkzip or a number from 0 to 255, not ", quoted(text)})};
  }
  return {{static_cast<unsigned char>(*number)}, ""};
}

ParsedValue parseRawValue(std::string_view text) {
  std::vector<unsigned char> bytes;
  // Even length is settled before the loop, which reads two characters a turn; empty text passes
  // and gives an empty value.
  bool read = text.size() % 2 == 0 && text.size() / 2 <= MOST_VALUE_BYTES;
  for (std::size_t at = 0; read && at < text.size(); at += 2) {
    std::optional<unsigned> high = digitValue(text[at], 16);
    std::optional<unsigned> low = digitValue(text[at + 1], 16);
    // A bad digit ends the loop, and the byte pushed next is dropped with the rest. A 0x prefix
    // fails here too, at the x.
    read = high && low;
    bytes.push_back(static_cast<unsigned char>((high.value_or(0) << 4) | low.value_or(0)));
  }
  if (!read) {
    return {{},
            joined({"hexadecimal digits, two for each of at most 255 bytes, not ", quoted(text)})};
  }
  return {bytes, ""};
}

// The longest text a known row takes: its length where it gives one, else what any value can.
std::size_t longestText(const ItemDef& row) {
  return row.length == 0 ? MOST_VALUE_BYTES : row.length;
}

ParsedValue parseTextValue(std::string_view text, std::size_t limit) {
  if (text.size() > limit) {
    return {{},
            joined({"at most ", decimal(limit), limit == 1 ? " byte" : " bytes", ", not ",
                    decimal(text.size())})};
  }
  return {{text.begin(), text.end()}, ""};
}

} // namespace

std::size_t valueWidth(ValueType type) {
  switch (type) {
  case ValueType::Byte:
  case ValueType::Word:
  case ValueType::Long:
    // The integer kinds' code is their width.
    return static_cast<std::size_t>(type);
  case ValueType::Time:
    return 4;
  case ValueType::Seu:
  case ValueType::Compression:
    return 1;
  case ValueType::Text:
  case ValueType::Raw:
    break;
  }
  return 0;
}

bool hasTypedForm(ValueType type, const Item& item) {
  std::size_t width = valueWidth(type);
  // Text and raw values have width 0 and fit at any size, even empty.
  return width == 0 || item.value.size() == width;
}

std::vector<unsigned char> lowByteFirst(std::uint64_t number, std::size_t width) {
  std::vector<unsigned char> bytes(std::min<std::size_t>(width, 8));
  putLowByteFirst(bytes, number);
  return bytes;
}

// Null for a code outside the enumeration, so a caller must test before using the name as text.
const char* seuFlagName(std::uint8_t code) {
  switch (static_cast<SeuFlag>(code)) {
  case SeuFlag::None:
    return "none";
  case SeuFlag::Correctable:
    return "correctable";
  case SeuFlag::Uncorrectable:
    return "uncorrectable";
  }
  return nullptr;
}

const char* compressionName(std::uint8_t code) {
  switch (static_cast<Compression>(code)) {
  case Compression::None:
    return "none";
  case Compression::Pkarc:
    return "pkarc";
  case Compression::Pkzip:
    return "pkzip";
  case Compression::Described:
    return "described";
  }
  return nullptr;
}

const char* refusalName(Refusal refusal) {
  switch (refusal) {
  case Refusal::None:
    return "";
  case Refusal::ValueTooLong:
    return "a value longer than the item takes";
  case Refusal::WrongWidth:
    return "a value of another width than the item's";
  case Refusal::NumberTooLarge:
    return "a number too large for its width";
  case Refusal::BadWidth:
    return "an integer width other than 1 to 4";
  case Refusal::HeaderTooLong:
    return "a header longer than 65535 bytes";
  case Refusal::FileTooLarge:
    return "a file larger than 4294967295 bytes";
  }
  return "";
}

ValueCheck checkValue(std::uint16_t number, std::span<const unsigned char> value) {
  // This limit holds for known and unknown items alike, so it comes before the table is asked.
  if (value.size() > MOST_VALUE_BYTES) {
    return {Refusal::ValueTooLong, number};
  }
  if (!isKnown(number)) {
    return {Refusal::None, number};
  }
  const ItemDef& row = findItemDef(number);
  if (std::size_t width = valueWidth(row.type); width != 0 && value.size() != width) {
    return {Refusal::WrongWidth, number};
  }
  // Only text is held to the row's own length; a raw value may be as long as the general limit.
  if (row.type == ValueType::Text && value.size() > longestText(row)) {
    return {Refusal::ValueTooLong, number};
  }
  return {Refusal::None, number};
}

ParsedValue parseValue(std::uint16_t number, std::string_view text) {
  // Must come first: for an unknown number the row below would not be the item's own.
  if (!isKnown(number)) {
    return parseRawValue(text);
  }
  const ItemDef& row = findItemDef(number);
  switch (row.type) {
  case ValueType::Byte:
  case ValueType::Word:
  case ValueType::Long:
  case ValueType::Seu:
    return parseNumberValue(text, valueWidth(row.type));
  case ValueType::Time:
    return parseTimeValue(text);
  case ValueType::Compression:
    return parseCompressionValue(text);
  case ValueType::Raw:
    return parseRawValue(text);
  case ValueType::Text:
    break;
  }
  return parseTextValue(text, longestText(row));
}

std::optional<std::uint64_t> parseNumber(std::string_view text, std::uint64_t most) {
  unsigned base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  // Also catches a bare 0x.
  if (text.empty()) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  for (char character : text) {
    std::optional<unsigned> digit = digitValue(character, base);
    // Tests number * base + digit > most without overflow. With most 255, the text 256 fails at
    // its last digit, as 25 is above (255 - 6) / 10 = 24, while 255 passes, as 25 is not above 25.
    // The digit is compared with most first, so that most - digit cannot wrap.
    if (!digit || *digit > most || number > (most - *digit) / base) {
      return std::nullopt;
    }
    number = number * base + *digit;
  }
  return number;
}

std::optional<std::uint16_t> parseItemNumber(std::string_view name) {
  // A name in the table wins; otherwise a number from 1 to 65535 is taken, whether or not it has a
  // row.
  if (const ItemDef* row = findItemDef(name); row != nullptr) {
    return row->number;
  }
  std::optional<std::uint64_t> number = parseNumber(name, 0xFFFF);
  if (!number || *number == 0) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(*number);
}

} // namespace pfh
