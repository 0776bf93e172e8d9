/*
 * Checks how arguments are read: which lists are refused with the usage text, how switches may be
 * spelled, which mode wins, and how failures turn into an exit status. Most tests walk a table of
 * argument lists and run the tool once for each in a temporary folder. The files are built in
 * memory and the expected output is compared in full, so a switch that got lost shows up as a
 * different text.
 */
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

// A good header with a small body, to show which switches reached the report.
Bytes sampleFile() {
  Bytes body = bytesOf("Hi\r\n");
  return concat(
      {header({intItem(1, 0x42, 4), textItem(2, "NAME    "), intItem(9, sum16(body), 2)}), body});
}

// The sums follow from the bytes: "Hi\r\n" gives 72 + 105 + 13 + 10 = 200. The carriage return
// counts in the sum but is gone from the printed body.
const std::string FULL_REPORT = "File-number: 0x00000042 66\n"
                                "File-name: \"NAME    \"\n"
                                "Body-checksum: 0x00c8 200\n"
                                "Header-checksum: 0x03d0 976\n"
                                "\n"
                                "Hi\n";
// What s and h leave together. The 7 makes no difference to this sample: -sh and -sh7 both give
// this line.
const std::string SUPPRESSED_HEADER_ONLY = "File-number: 0x00000042 66\n";

TEST(CommandLine, RejectedCommandLinesGiveTheUsageTextAndStatusOne) {
  TempDir dir;
  // A good file stands ready, so that a refusal can come only from the arguments.
  dir.write("file", sampleFile());
  // The byte 0xE9 is negative where char is signed, and it must still count as an unknown letter.
  // In -x -t the valid letter that follows does not make up for the unknown one.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"-s"},
      {"-s/h", "file"},
      {"--s", "file"},
      {"-x", "file"},
      {"-sx", "file"},
      {"-\xE9", "file"},
      {"-x", "-t", "file"},
      {"alpha", "beta", "gamma"},
      {"-d", "alpha", "beta"},
      {"-c"},
      {"-a", "alpha"},
      {"-a", "alpha", "beta", "gamma"},
      // The last mode letter counts: -t then -d is the directory listing, of exactly one name.
      {"-t", "-d", "alpha", "beta"},
  };
  for (const std::vector<std::string>& arguments : cases) {
    VekRun run = runVek(arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 1) << testing::PrintToString(arguments);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, usageText());
  }
}

TEST(CommandLine, SwitchesMayBeJoinedSplitCasedOrGivenWithASlash) {
  TempDir dir;
  const std::string file = dir.write("file", sampleFile()).string();
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-sh7", "file"}, SUPPRESSED_HEADER_ONLY},
      {{"-s", "-h", "-7", "file"}, SUPPRESSED_HEADER_ONLY},
      {{"/S", "/h", "-7", "file"}, SUPPRESSED_HEADER_ONLY},
      {{"-7HS", "file"}, SUPPRESSED_HEADER_ONLY},
      {{"/sh7", "file"}, SUPPRESSED_HEADER_ONLY},
      {{"-", "/", "-sh7", "file"}, SUPPRESSED_HEADER_ONLY},
      // A lone dash is an empty option argument.
      {{"-", "file"}, FULL_REPORT},
      // An absolute path is a file name, not a switch given with a slash.
      {{file}, FULL_REPORT},
      {{"-sh", file}, SUPPRESSED_HEADER_ONLY},
  };
  for (const auto& [arguments, report] : cases) {
    VekRun run = runVek(arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 0) << testing::PrintToString(arguments);
    EXPECT_EQ(run.out, report) << testing::PrintToString(arguments);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, TheLastModeLetterChoosesTheListing) {
  TempDir dir;
  // Two headers: the directory listing shows both and a Hightime line, the file listing the first.
  Bytes headers = concat({header({intItem(1, 1, 4), intItem(18, 0x28000000, 4)}),
                          header({intItem(1, 2, 4), textItem(34, "second")})});
  dir.write("dir", headers);
  dir.write("x", headers);
  const std::string& heading = LIST_HEADING;
  const std::string emptyColumns(23, ' '); // before To, To and From
  const std::string first = "00000001 00      0" + emptyColumns + "0408/0530 \n";
  const std::string directoryListing = heading + first + "00000002 00      0" + emptyColumns +
                                       "???\?/???? second\n" +
                                       "Hightime: 28000000 (Mon Apr 08 05:30:40 1991)\n";
  // Both files hold the same bytes, so only the mode can make the listings differ. In -dt the t
  // wins by its place within one argument, as the d does across two in -t -d.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"-t", "-d", "dir"}, directoryListing},
      {{"-h", "-d", "dir"}, directoryListing},
      {{"-dt", "x"}, heading + first},
  };
  for (const auto& [arguments, listing] : cases) {
    VekRun run = runVek(arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 0) << testing::PrintToString(arguments);
    EXPECT_EQ(run.out, listing);
    EXPECT_EQ(run.err, "");
  }
}

TEST(CommandLine, FileListingFailureCountStopsAt255SoItNeverReadsAsSuccess) {
  TempDir dir;
  // An exit status keeps only eight bits: without the cap, 256 failures would read as 0 and 300 as
  // 44.
  for (int failures : {255, 256, 300}) {
    std::vector<std::string> arguments = {"-t"};
    std::string messages;
    for (int i = 0; i < failures; ++i) {
      arguments.push_back("missing");
      messages += "missing: No such file or directory\n";
    }
    VekRun run = runVek(arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 255) << failures << " failures";
    // The heading is printed even when no file could be listed.
    EXPECT_EQ(run.out, " File_ID Ty Length To          From      Date/Time Title\n");
    EXPECT_EQ(run.err, messages);
  }
}

} // namespace
