#pragma once

#include <array>
#include <cstdint>
#include <ctime>

// Local time for many header times in a row, as a listing needs it. localtime_r looks the time
// zone's rules up on every call; here the first second of each UTC hour is converted once and
// kept, and a later second of that hour is the kept time plus the seconds since. That holds for
// an hour whose last second shows the same daylight-saving flag, offset and zone name, 3599
// seconds later on the clock of the same day; any other hour (a change of offset, a leap second,
// local midnight within the hour) goes to localtime_r each time. A new zone set within the run
// (setenv and tzset, as tests do) empties the table.
class LocalTimeCache {
public:
  std::tm convert(std::uint32_t seconds);
  // The local month (1 to 12), day, hour and minute alone, as a listing line shows them: that
  // much costs less than a whole std::tm, which counts once per line of a large listing.
  struct Minute {
    int month;
    int day;
    int hour;
    int minute;
  };
  Minute minuteOf(std::uint32_t seconds);

private:
  struct Hour {
    std::uint32_t hourPlusOne = 0; // the UTC hour since 1970, plus one; 0: not filled
    bool uniform = false;          // every second of the hour follows from the first
    std::tm first{};               // the hour's first second in local time
  };
  // Upload times wander over days; a table of hours holds several weeks of them.
  std::array<Hour, 1024> hours_{};
  // What tzset last left, to notice a new zone.
  const char* standardName_ = nullptr;
  const char* daylightName_ = nullptr;
  long standardOffset_ = 0;

  const Hour& hourOf(std::uint32_t seconds);
  // Converts the hour's first and last seconds into entry.
  static void fillHour(Hour& entry, std::uint32_t hour);
  void forgetOtherZone();
  // For seconds in a uniform hour: the seconds since the start of the local hour in which the
  // hour's first second falls, which may pass 3599 in a zone whose offset is not whole hours.
  static unsigned sinceLocalHour(const Hour& hour, std::uint32_t seconds);
};
