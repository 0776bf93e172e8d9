#include "text/local_time_cache.h"

#include <ctime>

namespace {

constexpr std::uint32_t SECONDS_PER_HOUR = 3600;
constexpr std::size_t FIRST_SLOTS = 1024;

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

LocalTimeCache::LocalTimeCache() : hours_(FIRST_SLOTS) {
  tzset();
}

LocalTimeCache::Hour& LocalTimeCache::slotOf(std::uint32_t hour) {
  // Fibonacci hashing spreads runs of neighbouring hours over the table.
  std::size_t mask = hours_.size() - 1;
  std::size_t at =
      static_cast<std::size_t>((std::uint64_t{hour} * 0x9E3779B97F4A7C15u) >> 32) & mask;
  while (hours_[at].hourPlusOne != 0 && hours_[at].hourPlusOne != hour + 1) {
    at = (at + 1) & mask;
  }
  return hours_[at];
}

void LocalTimeCache::grow() {
  std::vector<Hour> old(hours_.size() * 2);
  old.swap(hours_);
  for (const Hour& entry : old) {
    if (entry.hourPlusOne != 0) {
      slotOf(entry.hourPlusOne - 1) = entry;
    }
  }
}

LocalTimeCache::Hour LocalTimeCache::convertHour(std::uint32_t hour) {
  std::int64_t first = static_cast<std::int64_t>(hour) * SECONDS_PER_HOUR;
  std::tm start{};
  std::tm last{};
  bool converted =
      libraryLocalTime(first, start) && libraryLocalTime(first + SECONDS_PER_HOUR - 1, last);
  Hour entry;
  entry.hourPlusOne = hour + 1;
  // The same offset at both ends and 3599 seconds between them on the clock: no change of offset,
  // no leap second and no local midnight within the hour.
  entry.uniform = converted && secondOfDay(last) - secondOfDay(start) == SECONDS_PER_HOUR - 1 &&
                  start.tm_isdst == last.tm_isdst && start.tm_gmtoff == last.tm_gmtoff &&
                  start.tm_zone == last.tm_zone;
  entry.month = static_cast<std::uint8_t>(start.tm_mon + 1);
  entry.day = static_cast<std::uint8_t>(start.tm_mday);
  entry.hour = static_cast<std::uint8_t>(start.tm_hour);
  entry.sinceLocalHour = static_cast<std::uint16_t>(start.tm_min * 60 + start.tm_sec);
  return entry;
}

// Inline, and the filling kept apart: every line takes it, and nearly every one finds its hour.
inline const LocalTimeCache::Hour& LocalTimeCache::hourOf(std::uint32_t hour) {
  Hour* slot = &slotOf(hour);
  if (slot->hourPlusOne == 0) {
    if (2 * (filled_ + 1) > hours_.size()) {
      grow();
      slot = &slotOf(hour);
    }
    *slot = convertHour(hour);
    ++filled_;
  }
  return *slot;
}

LocalTimeCache::Minute LocalTimeCache::minuteOf(std::uint32_t seconds) {
  const Hour& hour = hourOf(seconds / SECONDS_PER_HOUR);
  if (!hour.uniform) {
    std::tm broken{};
    libraryLocalTime(seconds, broken);
    return {broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min};
  }
  // The seconds since the start of the local hour in which the hour's first second falls, which
  // may pass 3599 in a zone whose offset is not whole hours.
  unsigned since = hour.sinceLocalHour + seconds % SECONDS_PER_HOUR;
  return {hour.month, hour.day, hour.hour + static_cast<int>(since / 3600),
          static_cast<int>(since / 60 % 60)};
}
