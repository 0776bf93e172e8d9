#include "text/local_time_cache.h"

namespace {

constexpr std::int64_t SECONDS_PER_HOUR = 3600;
constexpr std::int64_t SECONDS_PER_DAY = 86400;

// What the library gives, all fields zero when it fails.
std::tm libraryLocalTime(std::int64_t seconds, bool* converted = nullptr) {
  std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm broken{};
  bool done = localtime_r(&moment, &broken) != nullptr;
  if (converted != nullptr) {
    *converted = done;
  }
  return broken;
}

std::int64_t floorDivide(std::int64_t value, std::int64_t divisor) {
  std::int64_t quotient = value / divisor;
  return (value % divisor < 0) ? quotient - 1 : quotient;
}

std::int64_t floorModulo(std::int64_t value, std::int64_t divisor) {
  return value - floorDivide(value, divisor) * divisor;
}

// Seconds since 1970 that the broken-down time names as if it were UTC.
std::int64_t civilSeconds(const std::tm& broken) {
  // Days from the civil date, counted from 1 March so that leap days fall at the end of a year.
  std::int64_t year = broken.tm_year + 1900LL - (broken.tm_mon < 2 ? 1 : 0);
  std::int64_t era = floorDivide(year, 400);
  std::int64_t yearOfEra = year - era * 400;
  std::int64_t month = broken.tm_mon + 1;
  std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + broken.tm_mday - 1;
  std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  std::int64_t days = era * 146097 + dayOfEra - 719468;
  return days * SECONDS_PER_DAY + broken.tm_hour * SECONDS_PER_HOUR + broken.tm_min * 60LL +
         broken.tm_sec;
}

// The broken-down UTC time of seconds since 1970, in the proleptic Gregorian calendar: every
// field but the daylight-saving flag, the offset and the zone name.
std::tm civilTime(std::int64_t seconds) {
  std::int64_t days = floorDivide(seconds, SECONDS_PER_DAY);
  std::int64_t ofDay = seconds - days * SECONDS_PER_DAY;
  std::tm broken{};
  broken.tm_hour = static_cast<int>(ofDay / SECONDS_PER_HOUR);
  broken.tm_min = static_cast<int>(ofDay % SECONDS_PER_HOUR / 60);
  broken.tm_sec = static_cast<int>(ofDay % 60);
  broken.tm_wday = static_cast<int>(floorModulo(days + 4, 7)); // 1970-01-01 was a Thursday
  // The civil date from the day count, with years that begin on 1 March.
  std::int64_t shifted = days + 719468;
  std::int64_t era = floorDivide(shifted, 146097);
  std::int64_t dayOfEra = shifted - era * 146097;
  std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  std::int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
  std::int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
  std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  broken.tm_year = static_cast<int>(year - 1900);
  broken.tm_mon = static_cast<int>(month - 1);
  broken.tm_mday = static_cast<int>(day);
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  static constexpr int DAYS_BEFORE_MONTH[] = {0,   31,  59,  90,  120, 151,
                                              181, 212, 243, 273, 304, 334};
  broken.tm_yday =
      DAYS_BEFORE_MONTH[month - 1] + static_cast<int>(day) - 1 + (leap && month > 2 ? 1 : 0);
  return broken;
}

} // namespace

LocalTimeCache::Hour& LocalTimeCache::hourOf(std::uint32_t seconds) {
  std::uint32_t hour = seconds / SECONDS_PER_HOUR;
  Hour& entry = hours_[hour % hours_.size()];
  if (entry.hourPlusOne == hour + 1) {
    return entry;
  }
  std::int64_t first = hour * SECONDS_PER_HOUR;
  std::int64_t last = first + SECONDS_PER_HOUR - 1;
  bool firstConverted = false;
  bool lastConverted = false;
  std::tm atFirst = libraryLocalTime(first, &firstConverted);
  std::tm atLast = libraryLocalTime(last, &lastConverted);
  std::int64_t offset = civilSeconds(atFirst) - first;
  entry.hourPlusOne = hour + 1;
  entry.uniform = firstConverted && lastConverted && offset == civilSeconds(atLast) - last &&
                  atFirst.tm_isdst == atLast.tm_isdst && atFirst.tm_gmtoff == atLast.tm_gmtoff &&
                  atFirst.tm_zone == atLast.tm_zone;
  entry.offset = static_cast<std::int32_t>(offset);
  entry.isDaylightSaving = atFirst.tm_isdst;
  entry.gmtOffset = atFirst.tm_gmtoff;
  entry.zone = atFirst.tm_zone;
  return entry;
}

void LocalTimeCache::forgetOtherZone() {
  if (tzname[0] != standardName_ || tzname[1] != daylightName_ || timezone != standardOffset_) {
    hours_.fill({});
    standardName_ = tzname[0];
    daylightName_ = tzname[1];
    standardOffset_ = timezone;
  }
}

std::tm LocalTimeCache::convert(std::uint32_t seconds) {
  forgetOtherZone();
  const Hour& hour = hourOf(seconds);
  if (!hour.uniform) {
    return libraryLocalTime(seconds);
  }
  std::tm broken = civilTime(static_cast<std::int64_t>(seconds) + hour.offset);
  broken.tm_isdst = hour.isDaylightSaving;
  broken.tm_gmtoff = hour.gmtOffset;
  broken.tm_zone = hour.zone;
  return broken;
}
