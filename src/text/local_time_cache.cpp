#include "text/local_time_cache.h"

namespace {

constexpr std::uint32_t SECONDS_PER_HOUR = 3600;

// What the library gives; false when it cannot convert.
bool libraryLocalTime(std::int64_t seconds, std::tm& broken) {
  std::time_t moment = static_cast<std::time_t>(seconds);
  broken = {};
  return localtime_r(&moment, &broken) != nullptr;
}

int secondOfDay(const std::tm& broken) {
  return broken.tm_hour * 3600 + broken.tm_min * 60 + broken.tm_sec;
}

} // namespace

void LocalTimeCache::forgetOtherZone() {
  if (tzname[0] != standardName_ || tzname[1] != daylightName_ || timezone != standardOffset_) {
    hours_.fill({});
    standardName_ = tzname[0];
    daylightName_ = tzname[1];
    standardOffset_ = timezone;
  }
}

// Inline, and the filling kept apart: every conversion takes it, and nearly every one finds its
// hour.
inline const LocalTimeCache::Hour& LocalTimeCache::hourOf(std::uint32_t seconds) {
  std::uint32_t hour = seconds / SECONDS_PER_HOUR;
  Hour& entry = hours_[hour % hours_.size()];
  if (entry.hourPlusOne != hour + 1) {
    fillHour(entry, hour);
  }
  return entry;
}

void LocalTimeCache::fillHour(Hour& entry, std::uint32_t hour) {
  std::int64_t first = static_cast<std::int64_t>(hour) * SECONDS_PER_HOUR;
  std::tm last{};
  bool converted =
      libraryLocalTime(first, entry.first) && libraryLocalTime(first + SECONDS_PER_HOUR - 1, last);
  entry.hourPlusOne = hour + 1;
  // The same offset at both ends and 3599 seconds between them on the clock: no change of offset,
  // no leap second and no local midnight within the hour.
  entry.uniform = converted &&
                  secondOfDay(last) - secondOfDay(entry.first) == SECONDS_PER_HOUR - 1 &&
                  entry.first.tm_isdst == last.tm_isdst &&
                  entry.first.tm_gmtoff == last.tm_gmtoff && entry.first.tm_zone == last.tm_zone;
}

unsigned LocalTimeCache::sinceLocalHour(const Hour& hour, std::uint32_t seconds) {
  return static_cast<unsigned>(hour.first.tm_min * 60 + hour.first.tm_sec) +
         seconds % SECONDS_PER_HOUR;
}

std::tm LocalTimeCache::convert(std::uint32_t seconds) {
  forgetOtherZone();
  const Hour& hour = hourOf(seconds);
  std::tm broken{};
  if (!hour.uniform) {
    libraryLocalTime(seconds, broken);
    return broken;
  }
  broken = hour.first;
  unsigned since = sinceLocalHour(hour, seconds);
  broken.tm_hour += static_cast<int>(since / 3600);
  broken.tm_min = static_cast<int>(since / 60 % 60);
  broken.tm_sec = static_cast<int>(since % 60);
  return broken;
}

LocalTimeCache::Minute LocalTimeCache::minuteOf(std::uint32_t seconds) {
  forgetOtherZone();
  const Hour& hour = hourOf(seconds);
  if (!hour.uniform) {
    std::tm broken{};
    libraryLocalTime(seconds, broken);
    return {broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min};
  }
  unsigned since = sinceLocalHour(hour, seconds);
  return {hour.first.tm_mon + 1, hour.first.tm_mday,
          hour.first.tm_hour + static_cast<int>(since / 3600), static_cast<int>(since / 60 % 60)};
}
