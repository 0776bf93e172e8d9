#pragma once

#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "text/time_text.h"

// The month, day, hour and minute of many header times in a row on one clock, as a listing
// needs them. localtime_r looks the time zone's rules up on every call; here the first second of
// each UTC hour met is converted once and kept, and a later second of that hour is the kept time
// plus the seconds since. That holds for an hour whose last second shows the same daylight-saving
// flag, offset and zone name, 3599 seconds later on the clock of the same day; any other hour (a
// change of offset, a leap second, local midnight within the hour) goes to localtime_r each time.
//
// The table has a slot of 4 bytes for every UTC hour a header's 32-bit time can fall in (4.6 MiB
// of address space), of which only the pages of the hours met are ever touched. A slot is one
// word, written whole and read whole, so that the threads of a listing share one clock without
// a lock: each hour is converted about once for all of them, where a table for each thread took
// localtime_r, which locks inside the C library, once for each thread. Two threads meeting a new
// hour at once both convert it and store the same word. Made by a listing run after the zone is
// read: the constructor calls tzset, and a zone set later is not followed. On the UTC clock every
// hour is uniform, and the same table serves, filled by gmtime_r.
class ListingClock {
public:
  explicit ListingClock(Clock clock = Clock::Local);

  struct Minute {
    int month; // 1 to 12
    int day;
    int hour;
    int minute;
  };
  // The hours met before take the inline path; the rest fill their slot or go to localtime_r.
  // Safe from many threads at once.
  Minute minuteOf(std::uint32_t seconds) const {
    std::uint32_t hour = seconds / SECONDS_PER_HOUR;
    Hour kept = std::bit_cast<Hour>(slot(hour).load(std::memory_order_relaxed));
    if (kept.uniform != 0) {
      return minuteIn(kept, seconds - hour * SECONDS_PER_HOUR);
    }
    return minuteNotKept(seconds, kept);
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
  static_assert(sizeof(Hour) == sizeof(std::uint32_t));

  struct FreeTable {
    void operator()(std::uint32_t* table) const { std::free(table); }
  };
  // Zeroed by calloc, which leaves the untouched pages unmapped: a word of zero is an hour not
  // filled yet.
  std::unique_ptr<std::uint32_t[], FreeTable> hours_;
  Clock clock_;

  std::atomic_ref<std::uint32_t> slot(std::uint32_t hour) const {
    return std::atomic_ref<std::uint32_t>(hours_[hour]);
  }
  // The minute secondsInto the hour after its first second, in a uniform hour.
  static Minute minuteIn(Hour hour, std::uint32_t secondsInto) {
    // The seconds since the start of the local hour in which the hour's first second falls,
    // which may pass 3599 in a zone whose offset is not whole hours.
    std::uint32_t since = hour.sinceLocalHour + secondsInto;
    return {static_cast<int>(hour.month), static_cast<int>(hour.day),
            static_cast<int>(hour.hour + since / 3600), static_cast<int>(since / 60 % 60)};
  }
  Minute minuteNotKept(std::uint32_t seconds, Hour kept) const;
  Hour convertHour(std::uint32_t hour) const;
};
