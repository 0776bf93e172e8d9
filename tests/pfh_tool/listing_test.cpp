/*
 * These tests run pfh list and pfh dir as child processes over small files built in a temporary
 * folder, then compare standard output, messages and exit status. Where the text should match
 * vek's, vek runs on the same files and its output is the expectation; elsewhere the lines are
 * spelled out. JSON output goes through jsonLines, which makes one object of each line, so key
 * order does not matter but a missing or extra key does. Each run works inside the folder, which
 * is why the bare file names appear in the results.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "support/fixtures.h"

namespace {

using nlohmann::json;

// Splits at newlines and parses each piece, throwing on one that is not JSON. Text after the last
// newline is dropped, so an object without its line end shows up as a wrong count, which the
// callers assert before indexing.
std::vector<json> jsonLines(const std::string& text) {
  std::vector<json> objects;
  for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    objects.push_back(json::parse(text.substr(at, end - at)));
  }
  return objects;
}

TEST(PfhList, ListsAsVekDoesWithTheStatusOfItsWorstFile) {
  TempDir folder;
  folder.write("a", uploadedHeader(0x1a2b, 0x28000000, "Club news"));
  // This header has neither a title (34) nor an upload time (18), so the two programs must also
  // agree on what a line shows without them.
  folder.write("b", header({textItem(20, "A destination past twelve"), textItem(17, "UPLOADER"),
                            textItem(38, "user.txt"), intItem(5, 0x27000000, 4)}));
  folder.write("damaged", uploadedHeader(7, 0x28000000, "Damaged", Checksum::Wrong));
  folder.write("text", bytesOf("plain text"));
  VekRun vek =
      runVek({"-t", "a", "b", "damaged", "text", "missing"}, {.workingDirectory = folder.path()});
  VekRun pfh =
      runPfh({"list", "a", "b", "damaged", "text", "missing"}, {.workingDirectory = folder.path()});
  // The same lines and messages; vek counts the files it could not list, pfh gives the highest
  // of their statuses: 2 for the missing one over 3 for the damaged header and the text.
  EXPECT_EQ(pfh.out, vek.out);
  EXPECT_EQ(pfh.err, messagesOf("list", vek.err));
  EXPECT_EQ(vek.status, 2);
  EXPECT_EQ(pfh.status, 3);

  // Standard input is listed as a file of its own.
  VekRun piped = runPfh({"list", "-", "a"}, {.workingDirectory = folder.path(), .input = [&] {
                                               // The run takes its input as a string while readFile
                                               // gives Bytes, hence the conversion in place.
                                               Bytes b = readFile(folder.file("b"));
                                               return std::string(b.begin(), b.end());
                                             }()});
  VekRun named = runPfh({"list", "b", "a"}, {.workingDirectory = folder.path()});
  // Equal output means that a listing from standard input shows no trace of where it came from.
  EXPECT_EQ(piped.out, named.out);
  EXPECT_EQ(piped.status, 0) << piped.err;
}

TEST(PfhList, UtcShowsTimesInUtcWhateverTheTimeZone) {
  TempDir folder;
  folder.write("a", uploadedHeader(1, 0x28000000, "T"));
  // The zone is set for the child process, so the expected local time does not depend on the
  // machine's own. Both runs share these options, which leaves --utc as the only difference.
  RunOptions inTokyo{.workingDirectory = folder.path(), .timeZone = "Asia/Tokyo"};
  VekRun local = runPfh({"list", "a"}, inTokyo);
  VekRun utc = runPfh({"list", "--utc", "a"}, inTokyo);
  // 0x28000000 is 1991-04-08 05:30:40 UTC, 14:30 in Tokyo.
  EXPECT_EQ(local.out, LIST_HEADING + "00000001 00   1500 ALL         G4KLX     0408/1430 T\n");
  EXPECT_EQ(utc.out, LIST_HEADING + "00000001 00   1500 ALL         G4KLX     0408/0530 T\n");
}

TEST(PfhList, JsonGivesEachFileItsObject) {
  TempDir folder;
  // The title ends in 0x9B, which cannot stand alone in UTF-8. The object must therefore show
  // U+FFFD in its place and keep the true bytes, 54 9b, in titleHex.
  folder.write("a", header({intItem(1, 0x1a2b, 4), intItem(4, 1234, 4), intItem(8, 2, 1),
                            textItem(16, "G4KLX"), intItem(18, 0x28000000, 4), textItem(20, "ALL"),
                            item(34, {'T', 0x9B})}));
  folder.write("damaged", uploadedHeader(7, 0x28000000, "Damaged", Checksum::Wrong));
  VekRun run =
      runPfh({"list", "--json", "a", "damaged", "missing"}, {.workingDirectory = folder.path()});
  std::vector<json> objects = jsonLines(run.out);
  ASSERT_EQ(objects.size(), 3U) << run.out;
  EXPECT_EQ(objects[0], json::parse(R"({"kind":"line","schema":1,"file":"a","wholeHeader":true,
      "fileNumber":6699,"fileNumberHex":"00001a2b","fileType":2,"length":1234,
      "to":"ALL","from":"G4KLX","time":{"seconds":671088640,"utc":"1991-04-08T05:30:40Z"},
      "title":"T\ufffd","titleHex":"549b"})"));
  EXPECT_EQ(objects[1]["kind"], "error");
  EXPECT_EQ(objects[1]["error"], "header checksum error");
  EXPECT_EQ(objects[1]["headerChecksum"]["passes"], false);
  // A file that cannot be opened still gets its object on standard output, in its turn among the
  // others.
  EXPECT_EQ(objects[2], json::parse(R"({"kind":"error","schema":1,"file":"missing",
      "error":"No such file or directory"})"));
  // The damaged header's 3 outranks the missing file's 2, although the missing file comes last.
  EXPECT_EQ(run.status, 3);
}

TEST(PfhDir, ListsAsVekDoesAndOnlyListedHeadersRaiseTheHightime) {
  TempDir folder;
  // The damaged header has the latest time, 0x40000000, and the last header an older one than the
  // first. A Hightime of 30000000 thus shows both that damaged headers do not count and that the
  // greatest time wins, not the last.
  Bytes directory = concat({uploadedHeader(1, 0x30000000, "Good"),
                            uploadedHeader(2, 0x40000000, "Damaged on the link", Checksum::Wrong),
                            uploadedHeader(3, 0x2F000000, "Older")});
  folder.write("d", directory);
  VekRun run = runPfh({"dir", "--utc", "d"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(run.out, LIST_HEADING + "00000001 00   1500 ALL         G4KLX     0709/1612 Good\n"
                                    "00000003 00   1500 ALL         G4KLX     1227/1152 Older\n"
                                    "Hightime: 30000000 (Sun Jul 09 16:12:48 1995)\n");
  EXPECT_EQ(run.err,
            messagesOf("dir", checksumWarning("d", [&] {
                         // The warning needs the sum the header should have had, so it is read
                         // from an undamaged twin. The three-byte terminator ends the header and
                         // the checksum's two bytes stand just before it, low byte first: 0x34
                         // 0x12 would give 0x1234.
                         Bytes damaged = uploadedHeader(2, 0x40000000, "Damaged on the link");
                         return static_cast<std::uint16_t>(damaged[damaged.size() - 5] |
                                                           (damaged[damaged.size() - 4] << 8));
                       }())));
  // The damaged header makes the status, where vek's stays 0.
  EXPECT_EQ(run.status, 3);

  // In local time the lines, the Hightime and the warning are vek's.
  VekRun vek = runVek({"-d", "d"}, {.workingDirectory = folder.path()});
  VekRun pfh = runPfh({"dir", "d"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(pfh.out, vek.out);
  EXPECT_EQ(pfh.err, messagesOf("dir", vek.err));
  EXPECT_EQ(vek.status, 0);
}

TEST(PfhDir, ListsSeveralFilesAndStandardInputEachUnderItsName) {
  TempDir folder;
  Bytes first = uploadedHeader(1, 0x30000000, "First");
  Bytes second = uploadedHeader(2, 0x2F000000, "Second");
  folder.write("one", first);
  folder.write("two", second);
  VekRun run = runPfh(
      {"dir", "--utc", "one", "-", "missing"},
      {.workingDirectory = folder.path(), .input = std::string(second.begin(), second.end())});
  // Each file starts its Hightime afresh: the second shows 2f000000 although the first reached
  // 30000000. The missing file still gets its name line here, while its error goes to the
  // messages.
  EXPECT_EQ(run.out, "==> one <==\n" + LIST_HEADING +
                         "00000001 00   1500 ALL         G4KLX     0709/1612 First\n"
                         "Hightime: 30000000 (Sun Jul 09 16:12:48 1995)\n"
                         "\n==> - <==\n" +
                         LIST_HEADING +
                         "00000002 00   1500 ALL         G4KLX     1227/1152 Second\n"
                         "Hightime: 2f000000 (Tue Dec 27 11:52:32 1994)\n"
                         "\n==> missing <==\n");
  EXPECT_EQ(run.err, "pfh dir: missing: No such file or directory\n");
  EXPECT_EQ(run.status, 2);

  VekRun inJson = runPfh({"dir", "-j", "one", "two"}, {.workingDirectory = folder.path()});
  std::vector<json> objects = jsonLines(inJson.out);
  // Two objects for each file, the header's line and then its hightime; the file key does the work
  // of the name lines in the text listing.
  ASSERT_EQ(objects.size(), 4U) << inJson.out;
  EXPECT_EQ(objects[1]["kind"], "hightime");
  EXPECT_EQ(objects[1]["file"], "one");
  EXPECT_EQ(objects[2]["file"], "two");
  EXPECT_EQ(objects[2]["fileNumberHex"], "00000002");
  EXPECT_EQ(inJson.status, 0) << inJson.err;
}

// One directory file and what its JSON listing must be, object by object in order; fault only
// names the case in failure messages.
struct DirCase {
  std::string fault;
  Bytes directory;
  std::vector<std::string> objects; // the JSON lines
  int status;
};

TEST(PfhDir, JsonGivesEachHeaderAndTheHightimeOrWhatStoppedTheListing) {
  // Only the file number and upload time are set, so the expected object has zeros and empty texts
  // for the rest.
  const Bytes good = header({intItem(1, 5, 4), intItem(18, 0x30000000, 4)});
  // Whatever follows the good header starts at this offset.
  const std::string at = std::to_string(good.size());
  // Both arguments are spliced into the JSON unquoted, so they must be the text of a number and of
  // a boolean.
  auto goodObject = [](const std::string& offset, const char* whole) {
    return R"({"kind":"line","schema":1,"file":"d","offset":)" + offset + R"(,"wholeHeader":)" +
           whole +
           R"(,"fileNumber":5,"fileNumberHex":"00000005","fileType":0,"length":0,"to":"","from":"",)"
           R"("time":{"seconds":805306368,"utc":"1995-07-09T16:12:48Z"},"title":""})";
  };
  const std::string hightime = R"({"kind":"hightime","schema":1,"file":"d",)"
                               R"("hightime":{"seconds":805306368,"utc":"1995-07-09T16:12:48Z"}})";
  const std::string noHightime = R"({"kind":"hightime","schema":1,"file":"d","hightime":null})";
  const Bytes damaged = header({intItem(18, 0x30000000, 4)}, Checksum::Wrong);
  // The sum of the same header without its checksum item. With the item in place, its number 10
  // and length 2 add 12, while its own two value bytes are left out, hence the computed value of +
  // 12. The wrong checksum stored is one higher, + 13.
  const std::uint16_t damagedSum = sum16(header({intItem(18, 0x30000000, 4)}, Checksum::Missing));
  // A lone 0xAA could be the start of a header's signature, 0xAA 0x55, and at the end of the file
  // it is passed over with status 0. A 0x41 cannot, so it ends the listing with an error and no
  // hightime. The cut header is still listed, with wholeHeader false, and the damaged one is
  // reported; after both the hightime follows, but the status is 3.
  const std::vector<DirCase> cases = {
      {"an empty file", {}, {noHightime}, 0},
      {"one good header", good, {goodObject("0", "true"), hightime}, 0},
      {"a lone 0xAA after it", concat({good, {0xAA}}), {goodObject("0", "true"), hightime}, 0},
      {"stray bytes after it",
       concat({good, {0x41}}),
       {goodObject("0", "true"), R"({"kind":"error","schema":1,"file":"d","offset":)" + at +
                                     R"(,"error":"no Pacsat File Header"})"},
       3},
      {"a header cut short after it, its terminator's last byte missing",
       concat({good, Bytes(good.begin(), good.end() - 1)}),
       {goodObject("0", "true"), goodObject(at, "false"), hightime},
       3},
      {"a damaged header after it",
       concat({good, damaged}),
       {goodObject("0", "true"),
        R"({"kind":"error","schema":1,"file":"d","offset":)" + at +
            R"(,"wholeHeader":true,"error":"header checksum error",)"
            R"("headerChecksum":{"expected":)" +
            std::to_string(damagedSum + 13) + R"(,"computed":)" + std::to_string(damagedSum + 12) +
            R"(,"passes":false}})",
        hightime},
       3},
  };
  TempDir folder;
  for (const DirCase& dir : cases) {
    // Each case writes over the same file, because the expected objects all name it "d".
    folder.write("d", dir.directory);
    VekRun run = runPfh({"dir", "--json", "d"}, {.workingDirectory = folder.path()});
    std::vector<json> objects = jsonLines(run.out);
    // The loop below uses one index for both lists, so unequal lengths must stop the test first.
    ASSERT_EQ(objects.size(), dir.objects.size()) << dir.fault << "\n" << run.out;
    for (std::size_t index = 0; index < objects.size(); ++index) {
      EXPECT_EQ(objects[index], json::parse(dir.objects[index])) << dir.fault;
    }
    EXPECT_EQ(run.status, dir.status) << dir.fault;
  }
}

// The error's offset is how far the file was read well, inside the third header.
TEST(PfhDir, AReadErrorEndsTheListingWithWhereItCame) {
  const Bytes good = header({intItem(1, 5, 4), intItem(18, 0x30000000, 4)});
  TempDir folder;
  folder.write("d", concat({good, good, good}));
  // Reads fail once two whole headers and five bytes of the third have been handed out.
  VekRun run = runPfh(
      {"dir", "--json", "d"},
      {.workingDirectory = folder.path(),
       .ioFailure = IoFailure{.call = "read", .pathPattern = "*/d", .after = 2 * good.size() + 5}});
  std::vector<json> objects = jsonLines(run.out);
  // Two header lines and the error; a listing broken off by a read failure gives no hightime.
  ASSERT_EQ(objects.size(), 3U) << run.out;
  EXPECT_EQ(objects[1]["offset"], good.size());
  EXPECT_EQ(objects[2],
            json::parse(R"({"kind":"error","schema":1,"file":"d","offset":)" +
                        std::to_string(2 * good.size() + 5) + R"(,"error":"Input/output error"})"));
  // The failure is told twice, as an object on standard output and as a plain message.
  EXPECT_EQ(run.err, "pfh dir: d: Input/output error\n");
  EXPECT_EQ(run.status, 2);
}

} // namespace
