#include "json_line.h"

#include <array>
#include <charconv>
#include <span>

#include "json_output.h"
#include "pfh/utc_time.h"

namespace {

constexpr char DIGITS[] = "0123456789abcdef";
constexpr std::uint32_t SECONDS_PER_DAY = 86400;

void putEscape(std::string& line, unsigned code) {
  line += "\\u";
  line.push_back(DIGITS[(code >> 12) & 0xF]);
  line.push_back(DIGITS[(code >> 8) & 0xF]);
  line.push_back(DIGITS[(code >> 4) & 0xF]);
  line.push_back(DIGITS[code & 0xF]);
}

void putAsciiCharacter(std::string& line, unsigned char byte) {
  switch (byte) {
  case '"':
    line += "\\\"";
    return;
  case '\\':
    line += "\\\\";
    return;
  case '\b':
    line += "\\b";
    return;
  case '\f':
    line += "\\f";
    return;
  case '\n':
    line += "\\n";
    return;
  case '\r':
    line += "\\r";
    return;
  case '\t':
    line += "\\t";
    return;
  default:
    break;
  }
  if (byte < 0x20 || byte == 0x7F) {
    putEscape(line, byte);
  } else {
    line.push_back(static_cast<char>(byte));
  }
}

// The code of a character that printJsonLine escapes, among those of two or three bytes: C1
// controls and the bidirectional controls; 0 for any other.
unsigned escapedCode(std::span<const unsigned char> sequence) {
  if (sequence.size() == 2 && sequence[0] == 0xC2 && sequence[1] <= 0x9F) {
    return sequence[1];
  }
  if (sequence.size() == 3 && sequence[0] == 0xE2) {
    unsigned code = 0x2000 | (sequence[1] & 0x3Fu) << 6 | (sequence[2] & 0x3Fu);
    if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) {
      return code;
    }
  }
  return 0;
}

} // namespace

void JsonLine::open(std::string_view firstKeys) {
  line_.clear();
  line_ += '{';
  line_ += firstKeys;
}

void JsonLine::key(std::string_view name) {
  if (line_.size() > 1) {
    line_ += ',';
  }
  line_ += '"';
  line_ += name;
  line_ += "\":";
}

void JsonLine::number(std::string_view key, std::uint64_t value) {
  this->key(key);
  std::array<char, 20> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  line_.append(digits.data(), end);
}

void JsonLine::boolean(std::string_view key, bool value) {
  this->key(key);
  line_ += value ? "true" : "false";
}

void JsonLine::plainText(std::string_view key, std::string_view text) {
  this->key(key);
  line_ += '"';
  line_ += text;
  line_ += '"';
}

void JsonLine::text(std::string_view key, std::string_view hexKey, std::string_view text) {
  this->key(key);
  line_ += '"';
  std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size());
  bool valid = true;
  for (std::span<const unsigned char> rest = bytes; !rest.empty();) {
    std::size_t length = utf8SequenceAt(rest);
    if (length == 0) {
      line_ += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
      valid = false;
      length = 1;
    } else if (length == 1) {
      putAsciiCharacter(line_, rest[0]);
    } else if (unsigned code = escapedCode(rest.first(length)); code != 0) {
      putEscape(line_, code);
    } else {
      line_.append(reinterpret_cast<const char*>(rest.data()), length);
    }
    rest = rest.subspan(length);
  }
  line_ += '"';
  if (!valid) {
    plainText(hexKey, hexText(bytes));
  }
}

void JsonLine::time(std::string_view key, std::uint32_t seconds) {
  this->key(key);
  line_ += "{\"seconds\":";
  std::array<char, 10> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), seconds);
  line_.append(digits.data(), end);
  if (seconds == 0) {
    line_ += ",\"utc\":null}";
    return;
  }
  // A listing's times are mostly of a few days: the date is made once for each day.
  std::uint32_t day = seconds / SECONDS_PER_DAY;
  if (day != day_) {
    std::string whole = pfh::isoUtcText(seconds);
    date_ = whole.substr(0, whole.find('T') + 1);
    day_ = day;
  }
  std::uint32_t inDay = seconds % SECONDS_PER_DAY;
  std::array<char, 9> clock = {
      static_cast<char>('0' + inDay / 36000),      static_cast<char>('0' + inDay / 3600 % 10), ':',
      static_cast<char>('0' + inDay % 3600 / 600), static_cast<char>('0' + inDay % 600 / 60),  ':',
      static_cast<char>('0' + inDay % 60 / 10),    static_cast<char>('0' + inDay % 10),        'Z'};
  line_ += ",\"utc\":\"";
  line_ += date_;
  line_.append(clock.data(), clock.size());
  line_ += "\"}";
}

void JsonLine::print(std::FILE* out) {
  line_ += "}\n";
  std::fwrite(line_.data(), 1, line_.size(), out);
}
