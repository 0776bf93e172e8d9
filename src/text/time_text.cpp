/*
 * Converts header times to broken-down fields or to fixed-size text, on local time or UTC.
 */
#include "text/time_text.h"

#include <string>

#include "pfh/value_format.h"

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
  std::string shown =
      pfh::timeText(seconds, clock == Clock::Local ? pfh::TimeZone::Local : pfh::TimeZone::Utc);
  TimeText text{};
  // Copies at most 63 characters into the zeroed array of 64, so a terminating zero remains even
  // if the text is cut.
  shown.copy(text.data(), text.size() - 1);
  return text;
}
