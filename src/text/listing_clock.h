#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

#include "text/time_text.h"

// The month, day, hour and minute of many header times in a row on one clock, as a listing
// needs them. localtime_r looks the time zone's rules up on every call; here the first second of
// each UTC hour met is converted once and kept, and a later second of that hour is the kept time
// plus the seconds since. That holds for an hour whose last second shows the same daylight-saving
// flag, offset and zone name, 3599 seconds later on the clock of the same day; any other hour (a
// change of offset, a leap second, local midnight within the hour) goes to localtime_r each time.
//
// The hours are kept in a table of 4 bytes an hour that widens to take in the hours met, up to
// about 30 years (1 MiB); times in any order are found again there, close together in memory.
// An hour farther off goes to localtime_r. Made by a listing run after the zone is read: the
// constructor calls tzset, and a zone set later is not followed. On the UTC clock every hour is
// uniform, and the same table serves, filled by gmtime_r.
class ListingClock {
public:
  explicit ListingClock(Clock clock = Clock::Local);

  struct Minute {
    int month; // 1 to 12
    int day;
    int hour;
    int minute;
  };
  // The hours met before take the inline path; the rest fill the table or go to localtime_r.
  Minute minuteOf(std::uint32_t seconds) {
    std::uint32_t hour = seconds / SECONDS_PER_HOUR;
    std::uint32_t slot = hour - firstHour_; // an hour before the first wraps to a large slot
    if (slot < hours_.size() && hours_[slot].uniform != 0) {
      return minuteIn(hours_[slot], seconds - hour * SECONDS_PER_HOUR);
    }
    return minuteOffTable(seconds);
  }

private:
  static constexpr std::uint32_t SECONDS_PER_HOUR = 3600;

  struct Hour {
    std::uint32_t filled : 1;
    std::uint32_t uniform : 1; // every second of the hour follows from the first
    std::uint32_t month : 4;   // of the hour's first second in local time, 1 to 12
    std::uint32_t day : 5;
    std::uint32_t hour : 5;
    std::uint32_t sinceLocalHour : 12; // the first second's minutes and seconds, in seconds
  };
  std::vector<Hour> hours_; // one for each UTC hour from firstHour_ on
  std::uint32_t firstHour_ = 0;
  Clock clock_;

  // The minute secondsInto the hour after its first second, in a uniform hour.
  static Minute minuteIn(Hour hour, std::uint32_t secondsInto) {
    // The seconds since the start of the local hour in which the hour's first second falls,
    // which may pass 3599 in a zone whose offset is not whole hours.
    std::uint32_t since = hour.sinceLocalHour + secondsInto;
    return {static_cast<int>(hour.month), static_cast<int>(hour.day),
            static_cast<int>(hour.hour + since / 3600), static_cast<int>(since / 60 % 60)};
  }
  Minute minuteOffTable(std::uint32_t seconds);
  Hour* slotOf(std::uint32_t hour);
  bool widenTo(std::uint32_t hour);
  Hour convertHour(std::uint32_t hour) const;
};
