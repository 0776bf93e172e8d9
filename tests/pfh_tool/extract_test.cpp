/*
 * Checks pfh extract, which writes the body of a file without its header to a named output or to
 * standard output. The good cases compare the body byte for byte. The others show that a body goes
 * to a named output only once the header and the whole body have been checked: each starts with an
 * out that already holds OLD_OUTPUT and must find it unchanged, with no temporary file beside it,
 * whether the fault lies in the file, in reading or in writing.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/fixtures.h"

namespace {

using Names = std::vector<std::string>;

// CR LF pairs, a zero byte, a lone CR and bytes above 0x7F: all come out as they are.
const Bytes EXTRACTED_BODY =
    concat({bytesOf(std::string_view("line\r\n\x00\xFF\x80\rend", 13)), Bytes(300000, 'b')});
const std::vector<Bytes> EXTRACTED_ITEMS = {intItem(1, 0x77, 4), textItem(34, "Binary")};
const Bytes OLD_OUTPUT = bytesOf("what out held before\n");

// The arguments follow the word extract. The two flags tell the test where to feed the file in and
// where to look for the body.
struct Extraction {
  std::string what;
  std::vector<std::string> arguments;
  bool fromStandardInput;
  bool toStandardOutput;
};

TEST(PfhExtract, WritesTheBodyByteForByteToAFileOrStandardOutput) {
  const std::vector<Extraction> cases = {
      {"to a file", {"f", "out"}, false, false},
      {"to standard output by default", {"f"}, false, true},
      {"to standard output as -", {"f", "-"}, false, true},
      {"from standard input", {"-", "out"}, true, false},
  };
  const Bytes file = soundFile(EXTRACTED_ITEMS, EXTRACTED_BODY);
  for (const Extraction& extraction : cases) {
    TempDir folder;
    folder.write("f", file);
    // out is there beforehand in every case, so writing to it must replace the old text and not
    // add to it.
    folder.write("out", OLD_OUTPUT);
    std::vector<std::string> arguments = {"extract"};
    arguments.insert(arguments.end(), extraction.arguments.begin(), extraction.arguments.end());
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path(),
                                    .input = extraction.fromStandardInput
                                                 ? std::string(file.begin(), file.end())
                                                 : std::string(),
                                    .outputThroughPipe = extraction.toStandardOutput});
    EXPECT_EQ(run.status, 0) << extraction.what << ": " << run.err;
    EXPECT_EQ(run.err, "") << extraction.what;
    // bytesOf keeps the zero byte only because run.out is a string with its own length.
    Bytes body = extraction.toStandardOutput ? bytesOf(run.out) : readFile(folder.file("out"));
    EXPECT_EQ(body, EXTRACTED_BODY) << extraction.what;
    EXPECT_EQ(fileNamesIn(folder.path()), (Names{"f", "out"})) << extraction.what;
  }
}

TEST(PfhExtract, WritesNoBodyToATerminal) {
  TempDir folder;
  folder.write("f", soundFile(EXTRACTED_ITEMS, EXTRACTED_BODY));
  // The same command succeeds when its output is a pipe; a terminal is refused with status 1, and
  // nothing of the body is printed.
  VekRun run =
      runPfh({"extract", "f"}, {.workingDirectory = folder.path(), .terminalOutput = true});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "pfh extract: standard output is a terminal: name an OUTPUT, or pipe it\n");
}

// A fault, in the file or brought about while pfh runs, with the message and status it must give.
struct RefusedExtraction {
  std::string fault;
  std::optional<Bytes> file; // none: there is no f
  std::string message;       // after "pfh extract: "
  int status;
  std::optional<IoFailure> failure = std::nullopt;
};

TEST(PfhExtract, ABodyThatCannotBeVouchedForLeavesTheOutputAsItWas) {
  const Bytes good = soundFile(EXTRACTED_ITEMS, EXTRACTED_BODY);
  const std::size_t headerLength = good.size() - EXTRACTED_BODY.size();
  const Bytes damaged = soundFile(EXTRACTED_ITEMS, EXTRACTED_BODY, {.checksum = Checksum::Wrong});
  // The Header-checksum value, low byte first, ahead of the three zero bytes that close the
  // header. It is read from the good file because the message shows the true sum.
  const auto goodSum =
      static_cast<unsigned>(good[headerLength - 5] | (good[headerLength - 4] << 8));
  char sums[64];
  // The file is built with a Body-checksum one too high, so the message must show both values; the
  // mask takes ffff round to 0000.
  std::snprintf(sums, sizeof sums, "the body sums to %04x, Body-checksum is %04x",
                sum16(EXTRACTED_BODY), (sum16(EXTRACTED_BODY) + 1) & 0xFFFF);
  char headerSum[16];
  std::snprintf(headerSum, sizeof headerSum, "%04x", goodSum);
  // The read fails 1000 bytes into the body, when the header has already passed. The write fails
  // on the temporary file, matched by .vek-*, yet the message must name out, the file the user
  // asked for.
  const std::vector<RefusedExtraction> cases = {
      {"no file", std::nullopt, errorReport("f", ENOENT), 2},
      {"no header", EXTRACTED_BODY, "f: no Pacsat File Header\n", 3},
      {"a header cut short", Bytes(good.begin(), good.begin() + 20),
       "f: the header is cut short, so its body is not extracted\n", 3},
      {"a header failing its checksum", damaged,
       "f: the header fails its checksum (" + std::string(headerSum) +
           "), so its body is not extracted\n",
       3},
      {"a body failing its checksum", soundFile(EXTRACTED_ITEMS, EXTRACTED_BODY, {.bodySumOff = 1}),
       "f: " + std::string(sums) + "\n", 3},
      {"no Body-checksum item", concat({header(EXTRACTED_ITEMS), EXTRACTED_BODY}),
       "f: no Body-checksum item, so the body cannot be checked\n", 3},
      {"a read error in the body", good, errorReport("f", EIO), 2,
       IoFailure{"read", "*/f", headerLength + 1000, EIO}},
      {"a failed write", good, errorReport("out", ENOSPC), 6,
       IoFailure{"write", "*/.vek-*", 0, ENOSPC}},
  };
  for (const RefusedExtraction& refused : cases) {
    TempDir folder;
    // The expected names depend on the case: f is put in front only where the test writes it,
    // since the first case has no such file.
    Names names = {"out"};
    if (refused.file) {
      folder.write("f", *refused.file);
      names.insert(names.begin(), "f");
    }
    folder.write("out", OLD_OUTPUT);
    VekRun run = runPfh({"extract", "f", "out"},
                        {.workingDirectory = folder.path(), .ioFailure = refused.failure});
    EXPECT_EQ(run.err, messagesOf("extract", refused.message)) << refused.fault;
    EXPECT_EQ(run.status, refused.status) << refused.fault;
    // This is the point of the test: output that was there before survives a failed extraction.
    EXPECT_EQ(readFile(folder.file("out")), OLD_OUTPUT) << refused.fault;
    EXPECT_EQ(fileNamesIn(folder.path()), names) << refused.fault;
  }
}

} // namespace
