#include "text/listing_clock.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr std::uint64_t FIRST_HOURS = 4096;                  // about five months
constexpr std::uint64_t MOST_HOURS = std::uint64_t{1} << 18; // about 30 years

int secondOfDay(const std::tm& broken) {
  return broken.tm_hour * 3600 + broken.tm_min * 60 + broken.tm_sec;
}

} // namespace

ListingClock::ListingClock(Clock clock) : clock_(clock) {
  tzset();
}

// Takes hour into the table, which grows at least twice as large each time so that the copies
// stay few, with the room on the side it grew to; false when the table would span more than
// MOST_HOURS.
bool ListingClock::widenTo(std::uint32_t hour) {
  std::uint64_t first = 0;
  if (hours_.empty()) {
    // The first hour in the middle: a listing's times may run either way from it.
    first = hour - std::min<std::uint64_t>(hour, FIRST_HOURS / 2);
    hours_.assign(FIRST_HOURS, Hour{});
    firstHour_ = static_cast<std::uint32_t>(first);
    return true;
  }
  std::uint64_t low = std::min(firstHour_, hour);
  std::uint64_t high = std::max<std::uint64_t>(firstHour_ + hours_.size(), std::uint64_t{hour} + 1);
  if (high - low > MOST_HOURS) {
    return false;
  }
  std::uint64_t size = std::min(MOST_HOURS, std::max<std::uint64_t>(high - low, 2 * hours_.size()));
  first = hour < firstHour_ ? (high > size ? high - size : 0) : low;
  std::vector<Hour> wider(size, Hour{});
  std::copy(hours_.begin(), hours_.end(),
            wider.begin() + static_cast<std::ptrdiff_t>(firstHour_ - first));
  hours_.swap(wider);
  firstHour_ = static_cast<std::uint32_t>(first);
  return true;
}

inline ListingClock::Hour* ListingClock::slotOf(std::uint32_t hour) {
  // An hour before the first wraps around to a large offset.
  if (hour - firstHour_ >= hours_.size() && !widenTo(hour)) {
    return nullptr;
  }
  return &hours_[hour - firstHour_];
}

ListingClock::Hour ListingClock::convertHour(std::uint32_t hour) const {
  std::int64_t firstSecond = static_cast<std::int64_t>(hour) * SECONDS_PER_HOUR;
  std::optional<std::tm> start = timeOn(firstSecond, clock_);
  std::optional<std::tm> last = timeOn(firstSecond + SECONDS_PER_HOUR - 1, clock_);
  // The same offset at both ends and 3599 seconds between them on the clock: no change of offset,
  // no leap second and no local midnight within the hour.
  bool uniform = start && last &&
                 secondOfDay(*last) - secondOfDay(*start) == SECONDS_PER_HOUR - 1 &&
                 start->tm_isdst == last->tm_isdst && start->tm_gmtoff == last->tm_gmtoff &&
                 start->tm_zone == last->tm_zone;
  std::tm first = start.value_or(std::tm{});
  return {1,
          uniform ? 1u : 0u,
          static_cast<std::uint32_t>(first.tm_mon + 1),
          static_cast<std::uint32_t>(first.tm_mday),
          static_cast<std::uint32_t>(first.tm_hour),
          static_cast<std::uint32_t>(first.tm_min * 60 + first.tm_sec)};
}

ListingClock::Minute ListingClock::minuteOffTable(std::uint32_t seconds) {
  Hour* hour = slotOf(seconds / SECONDS_PER_HOUR);
  if (hour != nullptr && hour->filled == 0) {
    *hour = convertHour(seconds / SECONDS_PER_HOUR);
  }
  if (hour == nullptr || hour->uniform == 0) {
    std::tm broken = timeOn(seconds, clock_).value_or(std::tm{});
    return {broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min};
  }
  return minuteIn(*hour, seconds % SECONDS_PER_HOUR);
}
