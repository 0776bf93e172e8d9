#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The local month, day, hour and minute of many header times in a row, as a listing needs them.
// localtime_r looks the time zone's rules up on every call; here the first second of each UTC
// hour met is converted once and kept, and a later second of that hour is the kept time plus the
// seconds since. That holds for an hour whose last second shows the same daylight-saving flag,
// offset and zone name, 3599 seconds later on the clock of the same day; any other hour (a change
// of offset, a leap second, local midnight within the hour) goes to localtime_r each time. The
// table grows with the hours met, so that times in any order are converted once an hour. Made
// by a listing run, after the zone is read (the constructor calls tzset); a zone set later is
// not followed.
class LocalTimeCache {
public:
  LocalTimeCache();

  struct Minute {
    int month; // 1 to 12
    int day;
    int hour;
    int minute;
  };
  Minute minuteOf(std::uint32_t seconds);

private:
  struct Hour {
    std::uint32_t hourPlusOne = 0; // the UTC hour since 1970, plus one; 0: an empty slot
    bool uniform = false;          // every second of the hour follows from the first
    std::uint8_t month = 0;        // of the hour's first second in local time, 1 to 12
    std::uint8_t day = 0;
    std::uint8_t hour = 0;
    std::uint16_t sinceLocalHour = 0; // the first second's minutes and seconds, in seconds
  };
  // Open addressing, a power of two in size, never more than half full.
  std::vector<Hour> hours_;
  std::size_t filled_ = 0;

  const Hour& hourOf(std::uint32_t hour);
  Hour& slotOf(std::uint32_t hour);
  void grow();
  static Hour convertHour(std::uint32_t hour);
};
