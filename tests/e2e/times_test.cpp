#include <gtest/gtest.h>

#include "support/run_vek.h"

namespace {

// Header times are unsigned: these three lie past the end of a signed 32-bit count of seconds,
// and a machine whose time_t is 32 bits would print them as 1901 to 1969.
const std::uint32_t CREATE_TIME = 0xFFFFFFFF;
const std::uint32_t UPLOAD_TIME = 0x90000000;
const std::uint32_t EXPIRE_TIME = 0x80000000;

struct ZoneCase {
  std::string timeZone;
  std::string createText, uploadText, expireText; // the time texts
  std::string listedTime; // the listings' Date/Time column, of the Upload-time
};

TEST(Times, PastTheYear2038TheyPrintAsTheyAreInEveryZone) {
  const ZoneCase zones[] = {
      {"UTC", "Sun Feb 07 06:28:15 2106", "Mon Jul 23 00:38:24 2046", "Tue Jan 19 03:14:08 2038",
       "0723/0038"},
      // India's zone as a POSIX rule, so that no time-zone database is needed: UTC+5:30.
      {"IST-5:30", "Sun Feb 07 11:58:15 2106", "Mon Jul 23 06:08:24 2046",
       "Tue Jan 19 08:44:08 2038", "0723/0608"},
  };
  TempDir dir;
  // No body: its checksum is 0.
  dir.write("late", header({intItem(1, 0x42, 4), intItem(9, 0, 2), intItem(5, CREATE_TIME, 4),
                            intItem(18, UPLOAD_TIME, 4), intItem(23, EXPIRE_TIME, 4)}));
  for (const ZoneCase& zone : zones) {
    SCOPED_TRACE(zone.timeZone);
    RunOptions options{.workingDirectory = dir.path(), .timeZone = zone.timeZone};

    VekRun report = runVek({"-sh", "late"}, options);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.out, "File-number: 0x00000042 66\n"
                          "Create-time: " +
                              zone.createText +
                              "\n"
                              "Upload-time: " +
                              zone.uploadText +
                              "\n"
                              "Expire-time: " +
                              zone.expireText + "\n");
    EXPECT_EQ(report.err, "");

    const std::string line = "00000042 00      0" + std::string(23, ' ') + zone.listedTime + " \n";
    const std::string heading = " File_ID Ty Length To          From      Date/Time Title\n";
    VekRun files = runVek({"-t", "late"}, options);
    EXPECT_EQ(files.status, 0);
    EXPECT_EQ(files.out, heading + line);
    EXPECT_EQ(files.err, "");

    VekRun directory = runVek({"-d", "late"}, options);
    EXPECT_EQ(directory.status, 0);
    EXPECT_EQ(directory.out, heading + line + "Hightime: 90000000 (" + zone.uploadText + ")\n");
    EXPECT_EQ(directory.err, "");
  }
}

} // namespace
