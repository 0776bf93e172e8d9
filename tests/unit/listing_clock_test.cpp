#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "text/listing_clock.h"

namespace {

// Times to convert in one zone: spread over the whole unsigned 32-bit range, the first and
// last seconds of every hour and one inside it over two years with daylight-saving changes
// (2021 and 2022) and over 1970 to 1972, where many zones changed their rules, and the ends of
// the range. In that order, so that the table both grows over scattered hours and is hit.
std::vector<std::uint32_t> timesToTry() {
  std::mt19937 random(16);
  std::vector<std::uint32_t> times = {0, 1, 3599, 3600, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
  for (int i = 0; i < 20000; ++i) {
    times.push_back(static_cast<std::uint32_t>(random()));
  }
  for (auto [from, to] : {std::pair{0u, 94694400u}, std::pair{1609459200u, 1672531200u}}) {
    for (std::uint32_t hour = from; hour < to; hour += 3600) {
      times.insert(times.end(),
                   {hour, hour + 3599, hour + 1 + static_cast<std::uint32_t>(random() % 3598)});
    }
  }
  return times;
}

// Zones with whole, half-hour and 45-minute offsets, daylight saving north and south, a
// half-hour daylight-saving shift, a leap-second zone and rules given as TZ strings.
TEST(ListingClock, GivesWhatLocaltimeGivesInEveryZone) {
  const char* zones[] = {"UTC",
                         "Europe/London",
                         "America/New_York",
                         "Asia/Kolkata",
                         "Asia/Kathmandu",
                         "Australia/Adelaide",
                         "Australia/Lord_Howe",
                         "Pacific/Chatham",
                         "America/St_Johns",
                         "Pacific/Kiritimati",
                         "Africa/Casablanca",
                         "right/Europe/Berlin",
                         "EST5EDT,M3.2.0,M11.1.0",
                         "<+0545>-5:45",
                         "XST3:15XDT,J60/1:30,J300/2"};
  const std::vector<std::uint32_t> times = timesToTry();
  const char* previous = std::getenv("TZ");
  std::string saved = previous != nullptr ? previous : "";
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    tzset();
    // Forwards and backwards, each with a table of its own: the table widens both ways, and
    // hours more than its span away from the first ones go to localtime_r.
    std::size_t mismatches = 0;
    for (bool backwards : {false, true}) {
      auto minutes = std::make_unique<ListingClock>();
      for (std::size_t at = 0; at < times.size(); ++at) {
        std::uint32_t seconds = times[backwards ? times.size() - 1 - at : at];
        std::time_t moment = seconds;
        std::tm expected{};
        ASSERT_NE(localtime_r(&moment, &expected), nullptr);
        ListingClock::Minute minute = minutes->minuteOf(seconds);
        bool sameMinute = minute.month == expected.tm_mon + 1 && minute.day == expected.tm_mday &&
                          minute.hour == expected.tm_hour && minute.minute == expected.tm_min;
        if (!sameMinute && ++mismatches <= 3) {
          ADD_FAILURE() << zone << " at " << seconds << ": minute "
                        << testing::PrintToString(std::vector<int>{minute.month, minute.day,
                                                                   minute.hour, minute.minute})
                        << ", localtime_r "
                        << testing::PrintToString(
                               std::vector<int>{expected.tm_mon + 1, expected.tm_mday,
                                                expected.tm_hour, expected.tm_min});
        }
      }
    }
    EXPECT_EQ(mismatches, 0u) << zone;
  }
  if (previous != nullptr) {
    setenv("TZ", saved.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

// A table made after the zone changed follows the new zone: it reads the zone itself. A table on
// the UTC clock follows no zone.
TEST(ListingClock, ReadsTheZoneWhenMade) {
  setenv("TZ", "UTC", 1);
  EXPECT_EQ(ListingClock().minuteOf(662688000).hour, 0);
  setenv("TZ", "EST5", 1);
  EXPECT_EQ(ListingClock().minuteOf(662688000).hour, 19);
  // The UTC clock, as pfh --utc lists, whatever the zone.
  ListingClock utc(Clock::Utc);
  for (std::uint32_t seconds : {662688000u, 662688000u + 3599, 0xFFFFFFFFu}) {
    std::time_t moment = seconds;
    std::tm expected{};
    gmtime_r(&moment, &expected);
    ListingClock::Minute minute = utc.minuteOf(seconds);
    EXPECT_EQ(std::vector<int>({minute.month, minute.day, minute.hour, minute.minute}),
              std::vector<int>(
                  {expected.tm_mon + 1, expected.tm_mday, expected.tm_hour, expected.tm_min}))
        << seconds;
  }
  unsetenv("TZ");
  tzset();
}

} // namespace
