/*
 * Parses a value typed as text into the bytes an item stores, as its ValueRule asks. readValue
 * picks a reader by kind, and each reader returns either the bytes with an empty refusal or no
 * bytes with a refusal that says what is allowed. Numbers, times and compression codes share
 * readNumber for parsing; numbers and times share lowByteFirst for their byte order.
 */
#include "value_text.h"

#include <array>
#include <charconv>
#include <optional>

#include "utc_time.h"

namespace {

constexpr std::size_t LONGEST_VALUE = 255; // what an item's length byte can say

std::string quoted(std::string_view text) {
  std::string result(1, '\'');
  result.append(text);
  result.push_back('\'');
  return result;
}

ValueReading readNumberValue(std::string_view text, std::size_t width) {
  // A width of 2 gives (1 << 16) - 1 = 65535. width must stay below 8, as shifting a 64-bit number
  // by 64 is undefined.
  std::uint64_t most = (std::uint64_t{1} << (8 * width)) - 1;
  std::optional<std::uint64_t> number = readNumber(text, most);
  if (!number) {
    return {{}, "a number from 0 to " + std::to_string(most) + ", not " + quoted(text)};
  }
  return {lowByteFirst(*number, width), ""};
}

ValueReading readTimeValue(std::string_view text) {
  std::optional<std::uint64_t> seconds = readNumber(text, 0xFFFFFFFF);
  // A text such as 2026-12-20T18:00:00Z fails as a number because parsing stops at the first
  // hyphen, so it is tried as a date next.
  if (!seconds) {
    seconds = secondsOfIsoUtc(text);
  }
  if (!seconds) {
    return {{},
            "seconds from 0 to 4294967295 or a UTC time from 1970-01-01T00:00:00Z to "
            "2106-02-07T06:28:15Z, not " +
                quoted(text)};
  }
  return {lowByteFirst(*seconds, 4), ""};
}

ValueReading readCompressionValue(std::string_view text) {
  constexpr std::array<std::string_view, 3> NAMES = {"none", "pkarc", "pkzip"};
  // A name's place in NAMES is its code, so pkzip gives 2; the match is exact, and PKZIP is
  // refused.
  for (std::size_t code = 0; code < NAMES.size(); ++code) {
    if (text == NAMES[code]) {
      return {{static_cast<unsigned char>(code)}, ""};
    }
  }
  std::optional<std::uint64_t> number = readNumber(text, 255);
  if (!number) {
    return {{}, "none, pkarc, pkzip or a number from 0 to 255, not " + quoted(text)};
  }
  return {{static_cast<unsigned char>(*number)}, ""};
}

ValueReading readRawValue(std::string_view text) {
  std::vector<unsigned char> bytes;
  bool read = text.size() % 2 == 0 && text.size() / 2 <= LONGEST_VALUE;
  for (std::size_t at = 0; read && at < text.size(); at += 2) {
    unsigned char byte = 0;
    auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 2, byte, 16);
    // Both digits must be used: from "4g" just the 4 is read, end falls short, and the value is
    // refused.
    read = error == std::errc() && end == text.data() + at + 2;
    bytes.push_back(byte);
  }
  if (!read) {
    return {{}, "hexadecimal digits, two for each of at most 255 bytes, not " + quoted(text)};
  }
  return {bytes, ""};
}

ValueReading readTextValue(std::string_view text, std::size_t longest) {
  // A longest of 0 sets no limit of its own, so 255 applies, as it does for anything larger.
  std::size_t limit = longest == 0 || longest > LONGEST_VALUE ? LONGEST_VALUE : longest;
  if (text.size() > limit) {
    return {{},
            "at most " + std::to_string(limit) + (limit == 1 ? " byte" : " bytes") + ", not " +
                std::to_string(text.size())};
  }
  return {{text.begin(), text.end()}, ""};
}

} // namespace

std::vector<unsigned char> lowByteFirst(std::uint64_t number, std::size_t width) {
  std::vector<unsigned char> bytes(width);
  // With width 2, 0x1234 becomes 34 12; higher bytes that do not fit are dropped.
  for (unsigned char& byte : bytes) {
    byte = static_cast<unsigned char>(number & 0xFF);
    number >>= 8;
  }
  return bytes;
}

std::optional<std::uint64_t> readNumber(std::string_view text, std::uint64_t most) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t number = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base);
  // from_chars takes no leading space or plus sign and, for an unsigned number, no minus. The end
  // test refuses trailing characters, as in "12a", and the empty test a bare "0x".
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || number > most) {
    return std::nullopt;
  }
  return number;
}

ValueReading readValue(std::string_view text, ValueRule rule) {
  switch (rule.kind) {
  case ValueKind::Number:
    return readNumberValue(text, rule.size);
  case ValueKind::Time:
    return readTimeValue(text);
  case ValueKind::Compression:
    return readCompressionValue(text);
  case ValueKind::Raw:
    return readRawValue(text);
  case ValueKind::Text:
    break;
  }
  return readTextValue(text, rule.size);
}
