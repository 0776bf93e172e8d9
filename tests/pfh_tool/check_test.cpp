/*
 * Runs pfh check on sound and deliberately damaged files and compares standard output, standard
 * error and the exit status with exact expectations. The files are built in memory by soundFile
 * from the shared items and body, with options that put a stated value off or leave the checksum
 * out, and are then written to a temporary folder that is also the program's working directory.
 * Expected sums are computed from the built bytes, so they follow a change to the items or the
 * body. The plain report, --verbose over several files and --json are each tested.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/fixtures.h"

namespace {

const Bytes BODY = bytesOf("Hello from the ground station.\r\n73 de N0CALL\r\n");
const std::vector<Bytes> ITEMS = {intItem(1, 0x1a2b, 4), textItem(34, "Club news")};

// The mask makes a sum that is one too high wrap as a 16-bit value does: 0xffff + 1 gives "0000",
// not "10000".
std::string hex4(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", value & 0xFFFF);
  return text;
}

// The Header-checksum value of a file made by soundFile: the last item before the terminator.
unsigned headerChecksumOf(const Bytes& file, std::size_t bodyLength) {
  // The header ends where the body begins. Its last three bytes are the terminator item, so the
  // two bytes before them, at end - 5 and end - 4, are the checksum value, low byte first.
  std::size_t end = file.size() - bodyLength;
  return file[end - 5] | (file[end - 4] << 8);
}

// The fault labels a failed expectation. An empty problems list stands for a file that passes,
// which also decides the expected status.
struct CheckCase {
  std::string fault;
  Bytes file;
  std::vector<std::string> problems; // the lines after "f: "
};

TEST(PfhCheck, NamesEachProblemOfADamagedFileAndFailsTheStatus) {
  const Bytes good = soundFile(ITEMS, BODY);
  const std::size_t headerLength = good.size() - BODY.size();
  // A file built with a wrong Header-checksum is still expected to sum to this value, because the
  // stated checksum does not count towards the header's own sum.
  const unsigned goodSum = headerChecksumOf(good, BODY.size());
  const std::string size = std::to_string(good.size());
  // The three bytes cut off are L, CR and LF. None of them is zero, so the size and the body's sum
  // both change and the case expects two problems.
  const Bytes shortBody(good.begin(), good.end() - 3);
  // The problems of a case are joined into one string, so they must stand in the order in which
  // pfh prints them.
  const std::vector<CheckCase> cases = {
      {"a good file", good, {}},
      {"no header", BODY, {"no Pacsat File Header"}},
      {"an empty file", {}, {"no Pacsat File Header"}},
      {"a header cut short",
       Bytes(good.begin(), good.begin() + 20),
       {"the header is cut short: the file ends after 20 bytes"}},
      {"a wrong Header-checksum",
       soundFile(ITEMS, BODY, {.checksum = Checksum::Wrong}),
       {"Header-checksum is " + hex4(goodSum + 1) + ", the header sums to " + hex4(goodSum)}},
      {"no Header-checksum",
       soundFile(ITEMS, BODY, {.checksum = Checksum::Missing}),
       {"no Header-checksum item"}},
      {"a wrong Body-offset",
       soundFile(ITEMS, BODY, {.bodyOffsetOff = 1}),
       {"Body-offset is " + std::to_string(headerLength + 1) + ", the header holds " +
        std::to_string(headerLength) + " bytes"}},
      {"a body shorter than File-size",
       shortBody,
       {"File-size is " + size + ", the file holds " + std::to_string(good.size() - 3) + " bytes",
        "Body-checksum is " + hex4(sum16(BODY)) + ", the body sums to " +
            hex4(sum16(Bytes(BODY.begin(), BODY.end() - 3)))}},
      // Zero bytes leave the body's sum as it was: only the size tells.
      {"a body longer than File-size",
       concat({good, Bytes(3, 0)}),
       {"File-size is " + size + ", the file holds " + std::to_string(good.size() + 3) + " bytes"}},
      {"a wrong Body-checksum",
       soundFile(ITEMS, BODY, {.bodySumOff = 1}),
       {"Body-checksum is " + hex4(sum16(BODY) + 1) + ", the body sums to " + hex4(sum16(BODY))}},
      {"none of the items checked",
       concat({header(ITEMS), BODY}),
       {"no Body-offset item", "no File-size item", "no Body-checksum item"}},
  };
  TempDir folder;
  for (const CheckCase& check : cases) {
    // Each case overwrites the same file f, so nothing of the case before it remains.
    folder.write("f", check.file);
    // The name is given relative to the working directory, so the report begins with "f: " and not
    // with a temporary path.
    VekRun run = runPfh({"check", "f"}, {.workingDirectory = folder.path()});
    std::string expected;
    for (const std::string& problem : check.problems) {
      expected += "f: " + problem + "\n";
    }
    // Problems are the result of the check and go to standard output. A good file prints nothing
    // without --verbose, so its expected text is empty.
    EXPECT_EQ(run.out, expected) << check.fault;
    EXPECT_EQ(run.err, "") << check.fault;
    EXPECT_EQ(run.status, check.problems.empty() ? 0 : 3) << check.fault;
  }
}

// The missing file stands between the other two, which shows that a file that can't be opened does
// not stop the run.
TEST(PfhCheck, VerboseSaysWhatPassedAndTheStatusIsTheHighestOfTheFiles) {
  TempDir folder;
  folder.write("good", soundFile(ITEMS, BODY));
  folder.write("bad", soundFile(ITEMS, BODY, {.bodySumOff = 1}));
  VekRun run =
      runPfh({"check", "--verbose", "good", "missing", "bad"}, {.workingDirectory = folder.path()});
  // A failed check prints its problem in place of its "passed" line, so both files have six lines.
  EXPECT_EQ(run.out, "good: signature passed\n"
                     "good: whole header passed\n"
                     "good: header checksum passed\n"
                     "good: Body-offset passed\n"
                     "good: File-size passed\n"
                     "good: body checksum passed\n"
                     "bad: signature passed\n"
                     "bad: whole header passed\n"
                     "bad: header checksum passed\n"
                     "bad: Body-offset passed\n"
                     "bad: File-size passed\n"
                     "bad: Body-checksum is " +
                         hex4(sum16(BODY) + 1) + ", the body sums to " + hex4(sum16(BODY)) + "\n");
  EXPECT_EQ(run.err, messagesOf("check", errorReport("missing", ENOENT)));
  // The highest of the files' statuses: a file that fails its checks outranks one not read.
  EXPECT_EQ(run.status, 3);
}

TEST(PfhCheck, JsonGivesEveryCheckWithWhatTheHeaderSaysAndWhatTheFileShows) {
  TempDir folder;
  // Only the stated File-size is ten too low. The header checksum and the body checksum are still
  // expected to pass, so one problem remains.
  Bytes file = soundFile(ITEMS, BODY, {.fileSizeOff = -10});
  folder.write("f", file);
  folder.write("text", BODY);
  VekRun run = runPfh({"check", "--json", "f", "text"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.err, "");
  std::size_t lineEnd = run.out.find('\n');
  // Stop here if there is no newline: npos + 1 wraps to 0, and the second parse below would read
  // the first object again.
  ASSERT_NE(lineEnd, std::string::npos) << run.out;
  nlohmann::json first = nlohmann::json::parse(run.out.substr(0, lineEnd));
  const std::size_t headerLength = file.size() - BODY.size();
  EXPECT_EQ(first["file"], "f");
  EXPECT_EQ(first["passes"], false);
  EXPECT_EQ(first["signature"], nlohmann::json({{"passes", true}}));
  EXPECT_EQ(first["wholeHeader"], nlohmann::json({{"passes", true}}));
  EXPECT_EQ(first["headerChecksum"]["passes"], true);
  EXPECT_EQ(
      first["bodyOffset"],
      nlohmann::json({{"expected", headerLength}, {"computed", headerLength}, {"passes", true}}));
  // "expected" is what the header states and "computed" is what the file shows, so here "expected"
  // is the smaller by ten.
  EXPECT_EQ(first["fileSize"],
            nlohmann::json(
                {{"expected", file.size() - 10}, {"computed", file.size()}, {"passes", false}}));
  EXPECT_EQ(
      first["bodyChecksum"],
      nlohmann::json({{"expected", sum16(BODY)}, {"computed", sum16(BODY)}, {"passes", true}}));
  EXPECT_EQ(first["problems"],
            nlohmann::json::array({"File-size is " + std::to_string(file.size() - 10) +
                                   ", the file holds " + std::to_string(file.size()) + " bytes"}));
  // The parser skips the final newline but throws on further text, so this also proves that there
  // are exactly two objects.
  nlohmann::json second = nlohmann::json::parse(run.out.substr(lineEnd + 1));
  // Without a signature there is no header to examine, so the later checks are null, meaning not
  // made, and not failed.
  EXPECT_EQ(second,
            nlohmann::json::parse(R"({"kind":"check","schema":1,"file":"text","passes":false,
      "signature":{"passes":false},"wholeHeader":null,"headerChecksum":null,"bodyOffset":null,
      "fileSize":null,"bodyChecksum":null,"problems":["no Pacsat File Header"]})"));
}

} // namespace
