#include <gtest/gtest.h>

#include "support/run_vek.h"

namespace {

// Texts an uploader crafted to steer a terminal: an unfinished OSC string, an OSC 52 clipboard
// write, line erasing, an 8-bit CSI and one in UTF-8, beside a valid "€" (E2 82 AC).
const std::string FILE_NAME = "\x1bX      ";
const std::string DESTINATION = "\x1b]52;c;Y3VybA==\x07";
const std::string SOURCE = "\xE2\x82\xAC\x9B";
const std::string TITLE = "\r\x1b[2K\x1b[1A\x1b[2K forged\xC2\x9B\x1b]999;";

Bytes craftedHeader() {
  return header({intItem(1, 1, 4), textItem(2, FILE_NAME), textItem(16, SOURCE),
                 textItem(20, DESTINATION), textItem(34, TITLE)});
}

// The Header-checksum item's line, from the two bytes before the terminator.
std::string headerChecksumLine(const Bytes& headerBytes) {
  std::size_t at = headerBytes.size() - 5;
  unsigned sum = headerBytes[at] | headerBytes[at + 1] << 8;
  char line[64];
  std::snprintf(line, sizeof line, "Header-checksum: 0x%04x %u\n", sum, sum);
  return line;
}

// A body that puts every control class, a CR LF pair and UTF-8 sequences across whatever read
// block boundary: its 15-byte pattern runs over more than fifteen blocks of 64 KiB. It ends with
// a lone carriage return, which on a terminal is followed by a line end.
const std::string BODY_PATTERN = "A\x1b]0;\xE2\x82\xAC\xC2\x9B\r\n\x9B\rZ";
const std::string SHOWN_PATTERN = "A^[]0;\xE2\x82\xAC"
                                  "M-^[\nM-^[^MZ";
const std::string PIPED_PATTERN = "A\x1b]0;\xE2\x82\xAC\xC2\x9B\n\x9B\rZ";
constexpr std::size_t PATTERN_REPEATS = 70000;

TEST(Terminal, ReportShowsControlsVisiblyOnATerminalAndExactBytesOnAPipe) {
  TempDir dir;
  std::string body = repeated(BODY_PATTERN, PATTERN_REPEATS) + "\r";
  Bytes headerBytes = craftedHeader();
  dir.write("f.pfh", concat({headerBytes, bytesOf(body)}));
  std::string checksumLine = headerChecksumLine(headerBytes);

  VekRun shown = runVek({"f.pfh"}, {.workingDirectory = dir.path(), .terminalOutput = true});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "File-number: 0x00000001 1\n"
                       "File-name: \"^[X      \"\n"
                       "Source: \xE2\x82\xAC"
                       "M-^[\n"
                       "Destination: ^[]52;c;Y3VybA==^G\n"
                       "Title: ^M^[[2K^[[1A^[[2K forgedM-^[^[]999;\n" +
                           checksumLine + "\n" + repeated(SHOWN_PATTERN, PATTERN_REPEATS) + "^M\n");
  // No Body-checksum item: the warning is the operator's only sign, and it stays readable.
  EXPECT_NE(shown.err.find("body checksum error"), std::string::npos);

  VekRun piped = runVek({"f.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "File-number: 0x00000001 1\n"
                       "File-name: \"" +
                           FILE_NAME +
                           "\"\n"
                           "Source: " +
                           SOURCE +
                           "\n"
                           "Destination: " +
                           DESTINATION +
                           "\n"
                           "Title: " +
                           TITLE + "\n" + checksumLine + "\n" +
                           repeated(PIPED_PATTERN, PATTERN_REPEATS) + "\r");
  EXPECT_EQ(piped.err, shown.err);
}

TEST(Terminal, StrippedBodyIsShownAfterBitSevenIsCleared) {
  TempDir dir;
  dir.write("f.pfh", concat({header({}), bytesOf("\x9B[1m\xC1\x8D\x8A")}));
  VekRun run = runVek({"-s7", "f.pfh"}, {.workingDirectory = dir.path(), .terminalOutput = true});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n^[[1mA\n");
}

TEST(Terminal, ListingsShowControlsVisiblyOnATerminalAndExactBytesOnAPipe) {
  TempDir dir;
  dir.write("f.pfh", concat({craftedHeader(), bytesOf("body")}));
  dir.write("dir.pfd", concat({craftedHeader(), uploadedHeader(2, 0x28000000, "\x1b[2Jplain")}));
  const std::string heading = " File_ID Ty Length To          From      Date/Time Title\n";
  // The To column is cut at twelve shown columns, the From column padded by shown columns.
  const std::string shownLine = "00000001 00      0 ^[]52;c;Y3Vy\xE2\x82\xAC"
                                "M-^[     ???\?/???? "
                                "^M^[[2K^[[1A^[[2K forgedM-^[^[]999;\n";
  const std::string pipedLine = "00000001 00      0 " + DESTINATION.substr(0, 12) + SOURCE +
                                "      ???\?/???? " + TITLE + "\n";

  VekRun shownFiles =
      runVek({"-t", "f.pfh"}, {.workingDirectory = dir.path(), .terminalOutput = true});
  EXPECT_EQ(shownFiles.status, 0);
  EXPECT_EQ(shownFiles.out, heading + shownLine);
  EXPECT_EQ(shownFiles.err, "");
  VekRun pipedFiles = runVek({"-t", "f.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(pipedFiles.out, heading + pipedLine);

  VekRun shownDirectory =
      runVek({"-d", "dir.pfd"}, {.workingDirectory = dir.path(), .terminalOutput = true});
  EXPECT_EQ(shownDirectory.status, 0);
  ASSERT_EQ(shownDirectory.out.rfind(heading + shownLine, 0), 0u) << shownDirectory.out;
  std::string rest = shownDirectory.out.substr(heading.size() + shownLine.size());
  EXPECT_NE(rest.find(" ^[[2Jplain\nHightime: 28000000 ("), std::string::npos) << rest;
  VekRun pipedDirectory = runVek({"-d", "dir.pfd"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(pipedDirectory.out.rfind(heading + pipedLine, 0), 0u);
  EXPECT_NE(pipedDirectory.out.find(" \x1b[2Jplain\nHightime: 28000000 ("), std::string::npos);
}

// Texts that would forge a line of their own, or reorder what the operator reads, and a body
// whose last line has no line end.
TEST(Terminal, LineFeedsTabsAndBidiControlsInTextsAreShownAndTheBodyEndsItsLine) {
  const std::string source = "G4\tKLX";
  const std::string destination = "\xE2\x80\xAE"
                                  "LLA\xE2\x81\xA6";
  const std::string title = "A\nFile-number: 0x00000009 9";
  Bytes headerBytes = header(
      {intItem(1, 1, 4), textItem(16, source), textItem(20, destination), textItem(34, title)});
  TempDir dir;
  dir.write("f.pfh", concat({headerBytes, bytesOf("a\tb\n73 de N0CALL")}));
  dir.write("dir.pfd", headerBytes);
  std::string checksumLine = headerChecksumLine(headerBytes);

  VekRun shown = runVek({"f.pfh"}, {.workingDirectory = dir.path(), .terminalOutput = true});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "File-number: 0x00000001 1\n"
                       "Source: G4^IKLX\n"
                       "Destination: <U+202E>LLA<U+2066>\n"
                       "Title: A^JFile-number: 0x00000009 9\n" +
                           checksumLine + "\na\tb\n73 de N0CALL\n");
  VekRun piped = runVek({"f.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "File-number: 0x00000001 1\nSource: " + source +
                           "\nDestination: " + destination + "\nTitle: " + title + "\n" +
                           checksumLine + "\na\tb\n73 de N0CALL");
  EXPECT_EQ(piped.err, shown.err);

  const std::string heading = " File_ID Ty Length To          From      Date/Time Title\n";
  // <U+202E>LLA takes eleven columns, and the isolate's eight would pass the twelfth.
  const std::string shownLine =
      "00000001 00      0 <U+202E>LLA G4^IKLX   ???\?/???? A^JFile-number: 0x00000009 9\n";
  const std::string pipedLine =
      "00000001 00      0 " + destination + "   " + source + "    ???\?/???? " + title + "\n";
  for (const char* mode : {"-t", "-d"}) {
    const char* file = mode == std::string("-t") ? "f.pfh" : "dir.pfd";
    VekRun shownList =
        runVek({mode, file}, {.workingDirectory = dir.path(), .terminalOutput = true});
    EXPECT_EQ(shownList.status, 0) << mode;
    EXPECT_EQ(shownList.out, heading + shownLine) << mode;
    VekRun pipedList = runVek({mode, file}, {.workingDirectory = dir.path()});
    EXPECT_EQ(pipedList.status, 0) << mode;
    EXPECT_EQ(pipedList.out, heading + pipedLine) << mode;
  }
}

} // namespace
