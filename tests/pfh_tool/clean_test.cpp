/*
 * Runs pfh clean on directory files, which are headers laid end to end, and compares the rewritten
 * file with what vek -c makes of the sound headers. Damaged entries are reported by offset; they
 * make pfh refuse the file unless --drop-damaged is given, which removes them and cleans the rest.
 * The shared headers are made so that cleaning has to sort by file number and replace an earlier
 * header by a later one of the same number.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "support/fixtures.h"

namespace {

using Names = std::vector<std::string>;

const Bytes FIRST = numbered(0x10, "first");
const Bytes SECOND = numbered(0x20, "second");
// It has the same number as FIRST, so when both are in a directory the later one is kept.
const Bytes LATER_FIRST = numbered(0x10, "first, corrected");
const Bytes UNNUMBERED = numbered(0, "draft");

// The bytes vek -c leaves of a directory file of these bytes.
Bytes cleanedByVek(const Bytes& directory) {
  // A folder of its own keeps this d apart from the one the calling test gives to pfh.
  TempDir folder;
  folder.write("d", directory);
  VekRun run = runVek({"-c", "d"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  return readFile(folder.file("d"));
}

TEST(PfhClean, CleansASoundDirectoryFileAsVekDoes) {
  // The first directory is out of order and repeats number 0x10, the second is already in order,
  // and the third is an empty file, which must also succeed.
  const std::vector<Bytes> directories = {
      concat({SECOND, FIRST, UNNUMBERED, LATER_FIRST}),
      concat({FIRST, SECOND}),
      {},
  };
  for (const Bytes& directory : directories) {
    TempDir folder;
    folder.write("d", directory);
    VekRun run = runPfh({"clean", "d"}, {.workingDirectory = folder.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(folder.file("d")), cleanedByVek(directory));
    // Nothing but d may remain, so a helper file left behind by the rewriting would fail here.
    EXPECT_EQ(fileNamesIn(folder.path()), Names{"d"});
  }
}

std::string sumOf(const Bytes& damagedHeader) {
  // A header made with a wrong Header-checksum sums to one less than it says.
  std::size_t end = damagedHeader.size();
  // The value lies just before the three bytes of the terminator, low byte first.
  unsigned stated = damagedHeader[end - 5] | (damagedHeader[end - 4] << 8);
  char text[8];
  // A stated 0x1235 gives "1234". A stated 0 wraps, and the mask leaves "ffff".
  std::snprintf(text, sizeof text, "%04x", (stated - 1) & 0xFFFF);
  return text;
}

// The entries text stops short of the line's end because the two runs finish it differently: the
// refusal with a newline and a closing message, the other with ", dropped".
struct DamagedDirectory {
  std::string fault;
  Bytes directory;
  Bytes sound;         // the headers that pass, in the file's order
  std::string entries; // a line per damaged entry, before ", dropped" or the refusal
};

TEST(PfhClean, NamesEachDamagedEntryByOffsetAndDropsThemOnlyWhenAsked) {
  const Bytes damaged = header({intItem(1, 0x30, 4), textItem(34, "noise")}, Checksum::Wrong);
  // Twelve bytes are too few for the whole header but enough to hold its file number, which the
  // report is expected to name.
  const Bytes cut(SECOND.begin(), SECOND.begin() + 12);
  // Offsets are printed in decimal, while file numbers are eight hexadecimal digits.
  const std::string afterTwo = std::to_string(FIRST.size() + SECOND.size());
  const std::vector<DamagedDirectory> cases = {
      {"a header failing its checksum", concat({FIRST, damaged, SECOND}), concat({FIRST, SECOND}),
       "d: offset " + std::to_string(FIRST.size()) + ": header checksum error (" + sumOf(damaged) +
           "), file number 00000030"},
      {"a header cut short at the end", concat({FIRST, SECOND, cut}), concat({FIRST, SECOND}),
       "d: offset " + afterTwo + ": incomplete Pacsat File Header, file number 00000020"},
      {"bytes that start no header", concat({FIRST, SECOND, bytesOf("junk")}),
       concat({FIRST, SECOND}), "d: offset " + afterTwo + ": no Pacsat File Header, 4 bytes"},
  };
  for (const DamagedDirectory& entry : cases) {
    TempDir folder;
    folder.write("d", entry.directory);
    VekRun refused = runPfh({"clean", "d"}, {.workingDirectory = folder.path()});
    EXPECT_EQ(refused.err,
              messagesOf("clean", entry.entries + "\nd: not cleaned, since headers in it are "
                                                  "damaged\n"))
        << entry.fault;
    EXPECT_EQ(refused.status, 3) << entry.fault;
    // A refusal must leave the file byte for byte as it was. The second run relies on this, since
    // it cleans the same d without writing it anew.
    EXPECT_EQ(readFile(folder.file("d")), entry.directory) << entry.fault;

    VekRun dropped = runPfh({"clean", "--drop-damaged", "d"}, {.workingDirectory = folder.path()});
    EXPECT_EQ(dropped.err, messagesOf("clean", entry.entries + ", dropped\n")) << entry.fault;
    // Once the damaged entries are dropped at the user's request, they no longer raise the status.
    EXPECT_EQ(dropped.status, 0) << entry.fault;
    EXPECT_EQ(readFile(folder.file("d")), cleanedByVek(entry.sound)) << entry.fault;
    EXPECT_EQ(fileNamesIn(folder.path()), Names{"d"}) << entry.fault;
  }
}

TEST(PfhClean, JsonGivesEachDamagedEntry) {
  const Bytes damaged = header({intItem(1, 0x30, 4)}, Checksum::Wrong);
  TempDir folder;
  // The damage lies both between sound headers and at the end, so reading must go on past the
  // damaged header to find FIRST.
  folder.write("d", concat({SECOND, damaged, FIRST, bytesOf("\x01\x02")}));
  VekRun run =
      runPfh({"clean", "--json", "--drop-damaged", "d"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  std::size_t lineEnd = run.out.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << run.out;
  EXPECT_EQ(nlohmann::json::parse(run.out.substr(0, lineEnd)),
            nlohmann::json({{"file", "d"},
                            {"kind", "damaged"},
                            {"schema", 1},
                            {"offset", SECOND.size()},
                            {"length", damaged.size()},
                            {"error", "header checksum error"},
                            {"fileNumber", 0x30},
                            {"dropped", true}}));
  // The offset counts from the start of the file as it was before cleaning, dropped entries
  // included. The two stray bytes have no header to take a number from, hence the null.
  EXPECT_EQ(nlohmann::json::parse(run.out.substr(lineEnd + 1)),
            nlohmann::json({{"file", "d"},
                            {"kind", "damaged"},
                            {"schema", 1},
                            {"offset", SECOND.size() + damaged.size() + FIRST.size()},
                            {"length", 2},
                            {"error", "no Pacsat File Header"},
                            {"fileNumber", nullptr},
                            {"dropped", true}}));
  // The two sound headers come out sorted by number, although SECOND came first in the file.
  EXPECT_EQ(readFile(folder.file("d")), concat({FIRST, SECOND}));
}

} // namespace
