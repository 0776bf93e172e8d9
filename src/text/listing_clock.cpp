#include "text/listing_clock.h"

#include <new>

namespace {

// Every hour from 1970 to the last second a 32-bit time holds.
constexpr std::size_t HOURS = std::size_t{0xFFFFFFFF} / 3600 + 1;

int secondOfDay(const std::tm& broken) {
  return broken.tm_hour * 3600 + broken.tm_min * 60 + broken.tm_sec;
}

} // namespace

ListingClock::ListingClock(Clock clock)
    : hours_(static_cast<std::uint32_t*>(std::calloc(HOURS, sizeof(std::uint32_t)))),
      clock_(clock) {
  if (!hours_) {
    throw std::bad_alloc();
  }
  tzset();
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

ListingClock::Minute ListingClock::minuteNotKept(std::uint32_t seconds, Hour kept) const {
  std::uint32_t hour = seconds / SECONDS_PER_HOUR;
  if (kept.filled == 0) {
    kept = convertHour(hour);
    slot(hour).store(std::bit_cast<std::uint32_t>(kept), std::memory_order_relaxed);
  }
  if (kept.uniform == 0) {
    std::tm broken = timeOn(seconds, clock_).value_or(std::tm{});
    return {broken.tm_mon + 1, broken.tm_mday, broken.tm_hour, broken.tm_min};
  }
  return minuteIn(kept, seconds % SECONDS_PER_HOUR);
}
