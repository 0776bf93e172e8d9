/*
 * Turns 32-bit counts of seconds since 1970 into UTC text and back. One direction leaves the
 * calendar to gmtime_r and strftime; the other checks the text's shape, then the ranges of its
 * fields, and counts the days itself, so no time zone setting takes part. The helpers check no
 * bounds of their own and rely on that order.
 */
#include "pfh/utc_time.h"

#include <array>
#include <ctime>

namespace pfh {

namespace {

// Days from 1970-01-01 to the date, in the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // Years count from March, so a leap day ends its year and shifts no later month. 1970-01-01
  // falls in year 1969, era 4, at day 306 counted from 0, which makes 719468 days; the last
  // subtraction brings that to 0.
  year -= month <= 2 ? 1 : 0;
  // Rounds down for negative years too: year -1 gives era -1, not 0.
  std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  auto yearOfEra = static_cast<unsigned>(year - era * 400);
  unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

bool isLeapYear(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned daysInMonth(unsigned year, unsigned month) {
  constexpr std::array<unsigned, 12> DAYS = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : DAYS[month - 1];
}

// The decimal number of the digits at text[at, at + count), or none when one is not a digit.
std::optional<unsigned> digitsAt(std::string_view text, std::size_t at, std::size_t count) {
  unsigned number = 0;
  for (std::size_t index = at; index < at + count; ++index) {
    if (text[index] < '0' || text[index] > '9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<unsigned>(text[index] - '0');
  }
  return number;
}

} // namespace

std::string isoUtcText(std::uint32_t seconds) {
  std::time_t moment = seconds;
  std::tm utc{};
  gmtime_r(&moment, &utc);
  std::array<char, 32> text{};
  std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%SZ", &utc);
  return {text.data(), length};
}

std::optional<std::uint32_t> secondsOfIsoUtc(std::string_view text) {
  constexpr std::string_view FORM = "0000-00-00T00:00:00Z";
  if (text.size() != FORM.size()) {
    return std::nullopt;
  }
  for (std::size_t index = 0; index < FORM.size(); ++index) {
    if (FORM[index] != '0' && text[index] != FORM[index]) {
      return std::nullopt;
    }
  }
  auto year = digitsAt(text, 0, 4);
  auto month = digitsAt(text, 5, 2);
  auto day = digitsAt(text, 8, 2);
  auto hour = digitsAt(text, 11, 2);
  auto minute = digitsAt(text, 14, 2);
  auto second = digitsAt(text, 17, 2);
  // The month is checked before daysInMonth, which would index outside its table for 0 or 13.
  if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 ||
      *day < 1 || *day > daysInMonth(*year, *month) || *hour > 23 || *minute > 59 || *second > 59) {
    return std::nullopt;
  }
  std::int64_t total = daysFromCivil(*year, *month, *day) * 86400 + std::int64_t{*hour} * 3600 +
                       std::int64_t{*minute} * 60 + std::int64_t{*second};
  // A date before 1970 gives a negative total; the last moment that fits is 2106-02-07T06:28:15Z.
  if (total < 0 || total > 0xFFFFFFFF) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(total);
}

} // namespace pfh
