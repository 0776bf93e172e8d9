/*
 * Runs the vek binary on small files made for each test and compares its status, standard output,
 * error output and written files with exact expectations. Most tests build their input with
 * fileWithBody, whose items appear in the same order in expectedHeaderLines; a change to one needs
 * the same change in the other. The checksums in the expected text are computed from the body or
 * read back from the finished file. The tests cover the display, the copy, the checksum warnings,
 * damaged or refused inputs and a failing write, each in a temporary directory of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

// A header with every suppressible item and one unknown item, then the body.
Bytes fileWithBody(const Bytes& body, Checksum checksum = Checksum::Correct) {
  // The Body-checksum item is computed from the body given, so a run without warnings shows that
  // both sums agree. A test that wants a wrong body has to change the bytes after this call.
  return concat(
      {header({intItem(1, 0x1234, 4), textItem(2, "HELLO   "), textItem(3, "TXT"), intItem(6, 0, 4),
               intItem(9, sum16(body), 2), intItem(11, 0, 2), textItem(0x15, "      "),
               intItem(0x18, 3, 1), item(0x0C, {1, 2}), textItem(0x22, "A title")},
              checksum),
       body});
}

// "0x.... n" for a two-byte value, as the report shows a word.
std::string wordText(std::uint16_t value) {
  // The longest result, "0xffff 65535", takes 13 bytes with its end, so 32 are enough. A value of
  // 0x0083 gives "0x0083 131".
  char text[32];
  std::snprintf(text, sizeof text, "0x%04x %u", value, value);
  return text;
}

// The Header-checksum value that header() wrote: the two bytes before the terminator.
std::uint16_t storedHeaderSum(const Bytes& file, std::size_t bodySize) {
  // The header ends with the two bytes of the sum and three of the terminator, hence 5 before the
  // body. The low byte comes first: 0x34 0x12 is 0x1234. The body size must be the one the file
  // was built with.
  std::size_t at = file.size() - bodySize - 5;
  return static_cast<std::uint16_t>(file[at] | file[at + 1] << 8);
}

std::string expectedHeaderLines(const Bytes& file, const Bytes& body, bool suppress) {
  if (suppress) {
    return "File-number: 0x00001234 4660\n"
           "Unknown-Header-Type: id=0x0c len=2 val=0x0102\n"
           "Title: A title\n";
  }
  // The two texts that end in blanks stand in quotes, so that the blanks can be seen; "TXT" and "A
  // title" do not.
  return "File-number: 0x00001234 4660\n"
         "File-name: \"HELLO   \"\n"
         "File-ext: TXT\n"
         "Last-modified-time: not initialized\n"
         "Body-checksum: " +
         wordText(sum16(body)) +
         "\n"
         "Body-offset: 0x0000 0\n"
         "AX25-Downloader: \"      \"\n"
         "Priority: 0x03 3\n"
         "Unknown-Header-Type: id=0x0c len=2 val=0x0102\n"
         "Title: A title\n"
         "Header-checksum: " +
         wordText(storedHeaderSum(file, body.size())) + "\n";
}

struct ReportCase {
  const char* name;
  std::vector<std::string> options;
  std::string body;
  std::string expectedOut; // after the header lines
};

TEST(Report, DisplayModeShowsTheBodyAfterAnEmptyLine) {
  // A carriage return is dropped only in front of a line feed, and one that follows another
  // carriage return is kept even there, so "\rX\r\r\n" comes out unchanged. The strip case clears
  // the top bit first: C1 8D 8A becomes "A", carriage return, line feed, and that new pair is then
  // shortened.
  const ReportCase cases[] = {
      {"pairs", {}, "AB\r\nZ", "\nAB\nZ"},
      {"trailing carriage return", {}, "line\r", "\nline\r"},
      {"lone carriage returns", {}, "\rX\r\r\n", "\n\rX\r\r\n"},
      {"no body", {}, "", "\n"},
      {"strip", {"-7"}, "\xC1\x8D\x8A!", "\nA\n!"},
      {"suppress", {"-s"}, "x", "\nx"},
      {"header only", {"-h"}, "AB\r\n", ""},
      {"header only, stripped", {"-h7"}, "\xC1", ""},
  };
  for (const ReportCase& one : cases) {
    TempDir dir;
    Bytes body = bytesOf(one.body);
    Bytes file = fileWithBody(body);
    dir.write("f.pfh", file);
    std::vector<std::string> arguments = one.options;
    arguments.push_back("f.pfh");
    VekRun run = runVek(arguments, {.workingDirectory = dir.path()});
    // Only a case whose options are exactly "-s" gets the short header lines; a case that joins -s
    // with another option needs a wider test here.
    bool suppress = one.options == std::vector<std::string>{"-s"};
    EXPECT_EQ(run.status, 0) << one.name;
    EXPECT_EQ(run.out, expectedHeaderLines(file, body, suppress) + one.expectedOut) << one.name;
    // In the stripped cases this also shows that the body checksum is taken over the bytes as
    // stored: C1 stripped would add 41 and bring a warning.
    EXPECT_EQ(run.err, "") << one.name;
  }
}

TEST(Report, CopyModeCopiesTheBodyExactly) {
  TempDir dir;
  Bytes body;
  for (int i = 0; i < 200000; ++i) {
    // Since 7 is odd, each run of 256 bytes holds all 256 values, so zero bytes, line ends and
    // bytes with the top bit set must all pass unchanged.
    body.push_back(static_cast<unsigned char>(i * 7));
  }
  Bytes file = fileWithBody(body);
  dir.write("f.pfh", file);
  VekRun run = runVek({"f.pfh", "body.out"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  // The copy ends its report with the header lines; the empty line belongs to the display of a
  // body.
  EXPECT_EQ(run.out, expectedHeaderLines(file, body, false));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(dir.file("body.out")), body);

  VekRun stripped = runVek({"-7", "f.pfh", "stripped.out"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(stripped.status, 0);
  EXPECT_EQ(stripped.err, "");
  Bytes expected = body;
  for (unsigned char& byte : expected) {
    byte &= 0x7F;
  }
  EXPECT_EQ(readFile(dir.file("stripped.out")), expected);
}

TEST(Report, HeaderOnlyNeverTouchesTheOutputFile) {
  TempDir dir;
  dir.write("f.pfh", fileWithBody(bytesOf("body")));
  VekRun run = runVek({"-h", "f.pfh", "out"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_FALSE(fs::exists(dir.file("out")));
}

TEST(Report, ChecksumWarningsFollowTheLinesAndLeaveTheStatus) {
  TempDir dir;
  Bytes body = bytesOf("body");
  dir.write("wrong.pfh", fileWithBody(body, Checksum::Wrong));
  VekRun wrong = runVek({"-h", "wrong.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(wrong.status, 0);
  EXPECT_NE(wrong.out, "");
  char expected[80];
  // The sum expected is the one a correct file stores, so the warning has to name the computed
  // value and not the wrong one found in the file.
  std::snprintf(expected, sizeof expected, "Warning: wrong.pfh: header checksum error (%04x)\n",
                storedHeaderSum(fileWithBody(body), body.size()));
  EXPECT_EQ(wrong.err, expected);

  // No checksum items at all: both checks fail and show the computed sums.
  dir.write("bare.pfh", concat({Bytes{0xAA, 0x55, 0, 0, 0}, bytesOf("AB")}));
  VekRun bare = runVek({"bare.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(bare.status, 0);
  EXPECT_EQ(bare.out, "\nAB");
  // The signature gives AA + 55 = FF and the zero bytes add nothing; "AB" gives 41 + 42 = 83.
  EXPECT_EQ(bare.err, "Warning: bare.pfh: header checksum error (00ff)\n"
                      "Warning: bare.pfh: body checksum error (0083)\n");

  // A wrong body: the warning with the computed sum, also in copy mode.
  Bytes file = fileWithBody(body);
  // Only the body changes, so the header warning must not appear. The sum is 62 + 6F + 64 + 58 =
  // 18D, where "body" itself would give 1AE.
  file.back() = 'X';
  dir.write("body.pfh", file);
  VekRun copy = runVek({"body.pfh", "out"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(copy.status, 0);
  EXPECT_EQ(copy.err, "Warning: body.pfh: body checksum error (018d)\n");
}

TEST(Report, AHeaderCutShortShowsTheItemsReadInFull) {
  TempDir dir;
  dir.write("cut.pfh", {0xAA, 0x55, 0x22, 0x00, 0x01, 'T', 0x23, 0x00, 0x05, 'a', 'b'});
  VekRun run = runVek({"cut.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "Title: T\n\n");
  // The sum 19E takes in the signature (FF), the whole title item (77) and the number and length
  // of the cut item (28), but not its two data bytes. The body is empty, so its sum is 0.
  EXPECT_EQ(run.err, "Warning: cut.pfh: header checksum error (019e)\n"
                     "Warning: cut.pfh: body checksum error (0000)\n");
}

TEST(Report, RefusalsGiveTheirStatusAndCreateNoOutput) {
  TempDir dir;
  dir.write("empty", {});
  dir.write("aa", {0xAA});
  dir.write("text", bytesOf("plain text"));
  dir.write("good.pfh", fileWithBody(bytesOf("body")));
  fs::create_directory(dir.file("folder"));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"missing", "out"}, 2, "missing: No such file or directory\n"},
      {{"empty", "out"}, 3, "empty: no Pacsat File Header\n"},
      {{"aa", "out"}, 3, "aa: no Pacsat File Header\n"},
      {{"text", "out"}, 3, "text: no Pacsat File Header\n"},
      {{"good.pfh", "no/such/dir"}, 4, "no/such/dir: No such file or directory\n"},
  };
  for (const Case& one : cases) {
    VekRun run = runVek(one.arguments, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, one.status) << one.arguments[0];
    EXPECT_EQ(run.err, one.err);
    // An output that cannot be made is noticed only after the header has been read, so header
    // lines may already have been shown.
    if (one.status != 4) {
      EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir.file("out")));
  }
}

TEST(Report, OutputThatIsTheInputIsRefusedAndTheInputKept) {
  TempDir dir;
  Bytes file = fileWithBody(bytesOf("precious body"));
  dir.write("f.pfh", file);
  fs::create_hard_link(dir.file("f.pfh"), dir.file("other-name"));
  // The same file by its own name, by another path and by a hard link: comparing the names as text
  // would miss the last two, and emptying the output would destroy the input.
  for (const char* output : {"f.pfh", "./f.pfh", "other-name"}) {
    VekRun run = runVek({"f.pfh", output}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.err, std::string(output) + ": input and output are the same file\n");
    EXPECT_EQ(readFile(dir.file("f.pfh")), file);
  }
}

TEST(Report, AFailedWriteIsReportedAsAFailure) {
  TempDir dir;
  // Longer than a block of 64 KiB, since a short body could be read whole before the first write
  // fails, and its sum would then agree.
  Bytes body(100000, 'x');
  dir.write("f.pfh", fileWithBody(body));
  VekRun run = runVek({"f.pfh", "/dev/full"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(run.status, 6);
  // The body check covers only what was read before the copy stopped, so it fails too.
  EXPECT_EQ(run.err.rfind("/dev/full: No space left on device\n"
                          "Warning: write error in /dev/full (disk full?)\n"
                          "Warning: f.pfh: body checksum error (",
                          0),
            0u)
      << run.err;
}

} // namespace
