/*
 * Breaks seconds since 1970 down into calendar fields and formats them as fixed English text.
 * timeText takes its fields from timeOn, so both treat the clock choice alike, and the _r calls
 * fill a caller's tm rather than a shared one.
 */
#include "text/time_text.h"

#include <cstdio>

// Header times run to 2106; a 32-bit time_t would turn those past 2038 into 1901.
static_assert(sizeof(std::time_t) >= 8, "build with _TIME_BITS=64 for a 64-bit time_t");

std::optional<std::tm> timeOn(std::int64_t seconds, Clock clock) {
  std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm broken{};
  if ((clock == Clock::Local ? localtime_r(&moment, &broken) : gmtime_r(&moment, &broken)) ==
      nullptr) {
    return std::nullopt;
  }
  return broken;
}

TimeText timeText(std::uint32_t seconds, Clock clock) {
  static constexpr const char* DAY_NAMES[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* MONTH_NAMES[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // A failed conversion leaves an all-zero tm, which prints as "Sun Jan 00 00:00:00 1900".
  std::tm broken = timeOn(seconds, clock).value_or(std::tm{});
  TimeText text{};
  std::snprintf(text.data(), text.size(), "%s %s %02d %02d:%02d:%02d %4d",
                DAY_NAMES[broken.tm_wday % 7], MONTH_NAMES[broken.tm_mon % 12], broken.tm_mday,
                broken.tm_hour, broken.tm_min, broken.tm_sec, broken.tm_year + 1900);
  return text;
}
