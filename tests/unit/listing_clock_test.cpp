#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <latch>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "text/listing_clock.h"

namespace {

// Times to convert in one zone: spread over the whole unsigned 32-bit range, the first and
// last seconds of every hour and one inside it over two years with daylight-saving changes
// (2021 and 2022) and over 1970 to 1972, where many zones changed their rules, and the ends of
// the range. In that order, so that the table is both filled over scattered hours and hit.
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

std::vector<int> fieldsOf(ListingClock::Minute minute) {
  return {minute.month, minute.day, minute.hour, minute.minute};
}

std::vector<int> localtimeMinute(std::uint32_t seconds) {
  std::time_t moment = seconds;
  std::tm expected{};
  if (localtime_r(&moment, &expected) == nullptr) {
    return {};
  }
  return {expected.tm_mon + 1, expected.tm_mday, expected.tm_hour, expected.tm_min};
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
    // Forwards and backwards, each with a table of its own.
    std::size_t mismatches = 0;
    for (bool backwards : {false, true}) {
      auto minutes = std::make_unique<ListingClock>();
      for (std::size_t at = 0; at < times.size(); ++at) {
        std::uint32_t seconds = times[backwards ? times.size() - 1 - at : at];
        std::vector<int> expected = localtimeMinute(seconds);
        std::vector<int> minute = fieldsOf(minutes->minuteOf(seconds));
        if (minute != expected && ++mismatches <= 3) {
          ADD_FAILURE() << zone << " at " << seconds << ": minute "
                        << testing::PrintToString(minute) << ", localtime_r "
                        << testing::PrintToString(expected);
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

// The threads of a listing share one clock: many threads meeting the same new hours at once
// each get what localtime_r gives, whichever of them fills an hour's slot.
TEST(ListingClock, ManyThreadsAskingAtOnceGetWhatLocaltimeGives) {
  setenv("TZ", "Australia/Lord_Howe", 1);
  tzset();
  std::vector<std::uint32_t> times;
  for (std::uint32_t hour = 1609459200u; hour < 1672531200u; hour += 3600) {
    times.insert(times.end(), {hour, hour + 1799, hour + 3599});
  }
  const ListingClock clock;
  constexpr unsigned THREADS = 8;
  std::latch ready(THREADS);
  std::atomic<std::size_t> mismatches = 0;
  std::vector<std::jthread> threads;
  for (unsigned thread = 0; thread < THREADS; ++thread) {
    threads.emplace_back([&, thread] {
      // Half the threads in the same order, so that they race for the same slots; the rest
      // shuffled.
      std::vector<std::uint32_t> mine = times;
      if (thread % 2 == 1) {
        std::shuffle(mine.begin(), mine.end(), std::mt19937(thread));
      }
      ready.arrive_and_wait();
      for (std::uint32_t seconds : mine) {
        if (fieldsOf(clock.minuteOf(seconds)) != localtimeMinute(seconds)) {
          ++mismatches;
        }
      }
    });
  }
  threads.clear();
  EXPECT_EQ(mismatches.load(), 0u);
  unsetenv("TZ");
  tzset();
}

} // namespace
