/*
 * Appends JSON text straight to one string: open starts the object, each value method puts its key
 * and then its value, and finished closes it. The text must match what putText, timeJson and
 * printJsonLine give, so a change to the escapes or the time form there has to be made here too.
 * Keys are written unescaped. The date of the last time written is kept from one object to the
 * next, so that times on the same day share one calendar calculation.
 */
#include "json_line.h"

#include <array>
#include <charconv>
#include <span>

#include "json_output.h"

namespace {

constexpr char DIGITS[] = "0123456789abcdef";
constexpr std::uint32_t SECONDS_PER_DAY = 86400;

// Four digits suffice: the codes passed here go no higher than 0x2069.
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
  // U+0080 to U+00BF are encoded as 0xC2 and a byte equal to the code, so the second byte is the
  // answer.
  if (sequence.size() == 2 && sequence[0] == 0xC2 && sequence[1] <= 0x9F) {
    return sequence[1];
  }
  if (sequence.size() == 3 && sequence[0] == 0xE2) {
    // Lead 0xE2 gives the top four bits, 0x2000, and the other two bytes six bits each: E2 80 AE
    // gives 0x202E.
    unsigned code = 0x2000 | (sequence[1] & 0x3Fu) << 6 | (sequence[2] & 0x3Fu);
    if ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069)) {
      return code;
    }
  }
  return 0;
}

// "1991-04-09T", the date of the day days after 1970-01-01 in the Gregorian calendar, counted in
// eras of 400 years that begin on a 1 March, so that a leap day ends its year. gmtime_r and
// strftime, which the header's own times take, were most of the time of a listing in random
// order, a date for nearly every line.
std::array<char, 11> dateOf(std::uint32_t days) {
  constexpr std::uint32_t DAYS_BEFORE_1970 = 719468; // from 0000-03-01
  constexpr std::uint32_t DAYS_OF_ERA = 146097;
  std::uint32_t fromZero = days + DAYS_BEFORE_1970;
  std::uint32_t era = fromZero / DAYS_OF_ERA;
  std::uint32_t dayOfEra = fromZero - era * DAYS_OF_ERA;
  // Takes the leap days out so that 365 divides evenly. The last day of an era, 146096, becomes
  // 146096 - 100 + 4 - 1 = 145999, which gives year 399; without the last term it would give 400.
  std::uint32_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::uint32_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  // Five months from March on have 153 days, in the pattern 31, 30, 31, 30, 31. For day 7768,
  // 1991-04-09, dayOfYear is 39, monthFromMarch 197 / 153 = 1, and the day 39 - 31 + 1 = 9.
  std::uint32_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  std::uint32_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  // Months 10 and 11 from March are January and February, which belong to the next calendar year;
  // hence the 1 added below.
  std::uint32_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  std::uint32_t year = era * 400 + yearOfEra + (month <= 2 ? 1 : 0);
  auto digit = [](std::uint32_t number) { return static_cast<char>('0' + number % 10); };
  return {digit(year / 1000),
          digit(year / 100),
          digit(year / 10),
          digit(year),
          '-',
          digit(month / 10),
          digit(month),
          '-',
          digit(day / 10),
          digit(day),
          'T'};
}

} // namespace

void JsonLine::open(std::string_view firstKeys) {
  line_.clear();
  line_ += '{';
  line_ += firstKeys;
}

void JsonLine::key(std::string_view name) {
  // A length of 1 means only the brace is there, so the first key takes no comma.
  if (line_.size() > 1) {
    line_ += ',';
  }
  line_ += '"';
  line_ += name;
  line_ += "\":";
}

void JsonLine::number(std::string_view key, std::uint64_t value) {
  this->key(key);
  // The greatest 64-bit value has 20 digits, so to_chars cannot run out of room and error needs no
  // test.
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
      // Steps over one byte only, so that a valid sequence right after a bad byte is still found.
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
  std::uint32_t day = seconds / SECONDS_PER_DAY;
  // The largest possible day is 49710, so the initial UINT32_MAX matches none and the first time
  // fills date_.
  if (day != day_) {
    date_ = dateOf(day);
    day_ = day;
  }
  std::uint32_t inDay = seconds % SECONDS_PER_DAY;
  // For 45296 seconds into the day the digits come out as 12:34:56.
  std::array<char, 9> clock = {
      static_cast<char>('0' + inDay / 36000),      static_cast<char>('0' + inDay / 3600 % 10), ':',
      static_cast<char>('0' + inDay % 3600 / 600), static_cast<char>('0' + inDay % 600 / 60),  ':',
      static_cast<char>('0' + inDay % 60 / 10),    static_cast<char>('0' + inDay % 10),        'Z'};
  line_ += ",\"utc\":\"";
  line_.append(date_.data(), date_.size());
  line_.append(clock.data(), clock.size());
  line_ += "\"}";
}

std::string_view JsonLine::finished() {
  // Changes the line itself, so it is to be called once for each open.
  line_ += "}\n";
  return line_;
}
