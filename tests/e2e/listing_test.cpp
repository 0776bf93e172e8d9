#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

const std::string NO_TIME = "???\?/????"; // "\?" keeps "??/" from reading as a trigraph

// The Date/Time column of a moment, in UTC as the test runs vek.
std::string timeColumnOf(std::uint32_t seconds) {
  std::time_t moment = seconds;
  std::tm broken{};
  gmtime_r(&moment, &broken);
  char text[16];
  std::strftime(text, sizeof text, "%m%d/%H%M", &broken);
  return text;
}

TEST(Listing, HeaderWithNoneOfTheListedItemsGivesTheLineOfStartingValues) {
  TempDir dir;
  dir.write("bare", header({textItem(3, "TXT")}));
  VekRun run = runVek({"-t", "bare"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, LIST_HEADING + "00000000 00      0" + std::string(23, ' ') + NO_TIME + " \n");
  EXPECT_EQ(run.err, "");
}

TEST(Listing, ColumnsAreCutPaddedOrWidened) {
  TempDir dir;
  std::string title(255, 'T');
  dir.write("dir",
            concat({
                header({intItem(1, 0xDEADBEEF, 4), intItem(8, 0x0102, 2), intItem(4, 1234567, 4),
                        textItem(20, "ABCDEFGHIJKLMNO"), textItem(16, "SOURCE7890XYZ"),
                        intItem(18, 0x28000000, 4), textItem(34, title)}),
                header({intItem(1, 0x2A, 4), intItem(8, 0xFF, 1), intItem(4, 12345678, 4),
                        textItem(20, "ABCDEFGHIJKL"), textItem(16, "SOURCE7890"),
                        intItem(5, 0x90000000, 4), textItem(38, "user name")}),
            }));
  VekRun run = runVek({"-d", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, LIST_HEADING + "deadbeef 021234567 ABCDEFGHIJKLSOURCE78900408/0530 " + title +
                         "\n"
                         "0000002a ff12345678 ABCDEFGHIJKLSOURCE78900723/0038 user name\n"
                         "Hightime: 28000000 (Mon Apr 08 05:30:40 1991)\n");
  EXPECT_EQ(run.err, "");
}

TEST(Listing, TimesAreShownInLocalTime) {
  TempDir dir;
  dir.write("dir", uploadedHeader(7, 0x28000000, "t"));
  VekRun run = runVek({"-d", "dir"}, {.workingDirectory = dir.path(), .timeZone = "EST5"});
  EXPECT_EQ(run.out, LIST_HEADING + "00000007 00   1500 ALL         G4KLX     0408/0030 t\n"
                                    "Hightime: 28000000 (Mon Apr 08 00:30:40 1991)\n");
}

TEST(FileListing, CountsFilesThatCannotBeOpenedOrHaveNoHeader) {
  TempDir dir;
  dir.write("empty", {});
  dir.write("good", uploadedHeader(1, 0x28000000, "good one"));
  VekRun run = runVek({"-t", "missing", "empty", "good"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out,
            LIST_HEADING + "00000001 00   1500 ALL         G4KLX     0408/0530 good one\n");
  EXPECT_EQ(run.err, "missing: No such file or directory\n"
                     "empty: no Pacsat File Header\n");
}

TEST(FileListing, ReadsOnlyTheFirstHeaderAndAChecksumWarningIsNoFailure) {
  TempDir dir;
  dir.write("two", concat({uploadedHeader(1, 0x28000000, "first"),
                           uploadedHeader(2, 0x29000000, "second")}));
  const std::vector<Bytes> items = {textItem(34, "bad")};
  dir.write("bad", header(items, Checksum::Wrong));
  VekRun run = runVek({"-t", "two", "bad"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, LIST_HEADING + "00000001 00   1500 ALL         G4KLX     0408/0530 first\n");
  EXPECT_EQ(run.err, checksumWarning("bad", items, Checksum::Wrong));
}

TEST(DirectoryListing, HeaderFailingItsChecksumIsSkippedAndItsUploadTimeDoesNotCount) {
  TempDir dir;
  const std::vector<Bytes> wrong = {intItem(1, 2, 4), intItem(18, 0x40000000, 4)};
  const std::vector<Bytes> missing = {intItem(1, 3, 4), intItem(18, 0x30000000, 4)};
  // A last header cut short before its terminator passes its check, is listed, and counts.
  Bytes five = uploadedHeader(5, 0x28002000, "five");
  Bytes cutShort(five.begin(), five.end() - 3);
  dir.write("dir",
            concat({header(wrong, Checksum::Wrong), uploadedHeader(1, 0x28000000, "one"),
                    header(missing, Checksum::Missing), uploadedHeader(4, 0x28001234, "four"),
                    header({}), header(wrong, Checksum::Wrong), cutShort}));
  VekRun run = runVek({"-d", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  // Nothing carries over from one header's line to the next.
  EXPECT_EQ(run.out, LIST_HEADING + "00000001 00   1500 ALL         G4KLX     0408/0530 one\n" +
                         "00000004 00   1500 ALL         G4KLX     0408/0648 four\n" +
                         "00000000 00      0" + std::string(23, ' ') + NO_TIME + " \n" +
                         "00000005 00   1500 ALL         G4KLX     0408/0747 five\n" +
                         "Hightime: 28002000 (Mon Apr 08 07:47:12 1991)\n");
  EXPECT_EQ(run.err, checksumWarning("dir", wrong, Checksum::Wrong) +
                         checksumWarning("dir", missing, Checksum::Missing) +
                         checksumWarning("dir", wrong, Checksum::Wrong));

  // A file of damaged headers only has no Hightime.
  dir.write("damaged",
            concat({header(wrong, Checksum::Wrong), header(missing, Checksum::Missing)}));
  VekRun damaged = runVek({"-d", "damaged"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(damaged.status, 0);
  EXPECT_EQ(damaged.out, LIST_HEADING);
  EXPECT_EQ(damaged.err, checksumWarning("damaged", wrong, Checksum::Wrong) +
                             checksumWarning("damaged", missing, Checksum::Missing));
}

TEST(DirectoryListing, OnlyTheEndOfTheFileEndsItWell) {
  const std::string line = "00000001 00   1500 ALL         G4KLX     0408/0530 one\n";
  const std::string hightime = "Hightime: 28000000 (Mon Apr 08 05:30:40 1991)\n";
  Bytes good = uploadedHeader(1, 0x28000000, "one");
  struct Case {
    Bytes tail;
    int status;
    std::string afterLine; // standard output after the good header's line
    std::string err;
  };
  const Case cases[] = {
      {{}, 0, hightime, ""},
      {{0xAA}, 0, hightime, ""},
      {{0x41}, 3, "", "dir: no Pacsat File Header\n"},
      {{0xAA, 0x41}, 3, "", "dir: no Pacsat File Header\n"},
      {{0x41, 0xAA, 0x55, 0, 0, 0}, 3, "", "dir: no Pacsat File Header\n"},
      // A last header cut off before its terminator still passes its check.
      {Bytes(good.begin(), good.end() - 3), 0, line + hightime, ""},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("dir", concat({good, one.tail}));
    VekRun run = runVek({"-d", "dir"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, one.status) << testing::PrintToString(one.tail);
    EXPECT_EQ(run.out, LIST_HEADING + line + one.afterLine);
    EXPECT_EQ(run.err, one.err);
  }
}
TEST(DirectoryListing, ListsEveryHeaderOfAFileLargerThanOneReadBlock) {
  TempDir dir;
  Bytes headers;
  std::string expected = LIST_HEADING;
  // Titles of changing length put the block boundaries inside every part of a header in turn.
  for (std::uint32_t number = 1; number <= 3000; ++number) {
    std::string title(number % 97, static_cast<char>('a' + number % 26));
    Bytes one = uploadedHeader(number, 0x28000000 + number * 60, title);
    headers.insert(headers.end(), one.begin(), one.end());
    char line[256];
    std::snprintf(line, sizeof line, "%08x 00   1500 ALL         G4KLX     %s %s\n", number,
                  timeColumnOf(0x28000000 + number * 60).c_str(), title.c_str());
    expected += line;
  }
  dir.write("dir", headers);
  VekRun run = runVek({"-d", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, expected + "Hightime: 2802bf20 (Wed Apr 10 07:30:40 1991)\n");
  EXPECT_EQ(run.err, "");
}

TEST(DirectoryListing, EmptyFileGivesTheHeadingAlone) {
  TempDir dir;
  dir.write("dir", {});
  VekRun run = runVek({"-d", "dir"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, LIST_HEADING);
  EXPECT_EQ(run.err, "");
}

TEST(DirectoryListing, FileThatCannotBeOpenedGivesStatusTwoAndNoHeading) {
  TempDir dir;
  VekRun run = runVek({"-d", "missing"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "missing: No such file or directory\n");
}

} // namespace
