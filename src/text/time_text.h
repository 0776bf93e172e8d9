#pragma once

// The text layer: header times as a person reads them, in local time or UTC.

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>

// The clock a time is shown on: the time zone's (TZ), or UTC, as a script may ask for.
enum class Clock { Local, Utc };

// The moment seconds after 1970 on clock, as localtime_r or gmtime_r break it down; none when
// they cannot. Header times are unsigned seconds since 1970, so they reach 2106 and never fall
// before 1970; a count a little beyond, as the end of a header time's hour, converts as well.
std::optional<std::tm> timeOn(std::int64_t seconds, Clock clock);

// "Tue Jan 01 00:00:00 1991" on clock, English names whatever the locale; 24 characters.
using TimeText =
    std::array<char, 64>; // room beyond the 24 characters keeps the formatting unchecked
TimeText timeText(std::uint32_t seconds, Clock clock = Clock::Local);
