#pragma once

#include <array>
#include <cstdint>
#include <ctime>

// Local time for many header times in a row, as a listing needs it. localtime_r looks the time
// zone's rules up on every call; here the offset from UTC is asked for once per UTC hour and
// kept. It is used only for an hour that has the same offset, daylight-saving flag and zone
// name at its first and its last second, so that every time in it converts exactly as
// localtime_r converts it; any other hour (a change of offset, a leap second) goes to
// localtime_r each time. A new zone set within the run (setenv and tzset, as tests do) empties
// the table.
class LocalTimeCache {
public:
  std::tm convert(std::uint32_t seconds);

private:
  struct Hour {
    std::uint32_t hourPlusOne = 0; // the UTC hour since 1970, plus one; 0: not filled
    bool uniform = false;          // the same offset throughout the hour
    std::int32_t offset = 0;       // local minus UTC, in seconds
    int isDaylightSaving = 0;
    long gmtOffset = 0;
    const char* zone = nullptr;
  };
  // Upload times wander over days; a table of hours holds several weeks of them.
  std::array<Hour, 1024> hours_{};
  // What tzset last left, to notice a new zone.
  const char* standardName_ = nullptr;
  const char* daylightName_ = nullptr;
  long standardOffset_ = 0;

  Hour& hourOf(std::uint32_t seconds);
  void forgetOtherZone();
};
