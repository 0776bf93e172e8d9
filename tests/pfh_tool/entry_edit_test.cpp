/*
 * Checks pfh edit with --entry or --file-number, which change one header in a file of headers laid
 * end to end. Such a header describes a file kept elsewhere, so its sizes and sums must be kept,
 * not worked out again from the file being edited. The expected files are built with the same
 * helpers as the input, and whole files are compared, so a change to a neighbouring header shows
 * up too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "support/fixtures.h"

namespace {

using Names = std::vector<std::string>;

// An entry describing a file on the server: its File-size, Body-checksum and Body-offset are
// that file's, not the entry's.
Bytes serverEntry(std::uint32_t fileNumber, const std::string& title) {
  return header({intItem(1, fileNumber, 4), intItem(4, 18250, 4), intItem(9, 0x4d2e, 2),
                 intItem(11, 230, 2), textItem(34, title), item(0x40, {0xFE})});
}

const Bytes FIRST_ENTRY = serverEntry(0x10, "Keplerian elements");
const Bytes SECOND_ENTRY = serverEntry(0x20, "Club news");
// This one is expected back just as numbered() builds it with the new title: editing an entry adds
// no computed items, though editing a whole file does.
const Bytes BARE = numbered(0x30, "No sizes");

TEST(PfhEditEntry, EditsTheChosenHeaderAloneKeepingWhatItSaysOfItsFile) {
  struct Choice {
    std::vector<std::string> options;
    Bytes expected;
  };
  const Bytes directory = concat({FIRST_ENTRY, SECOND_ENTRY, BARE});
  // Entries count from 1, and 0x20 is the file number of the second, so the first two choices must
  // give the same file. The new title is 11 bytes longer than Club news, which moves the header
  // after it along by as much.
  const std::vector<Choice> choices = {
      {{"--entry", "2"}, concat({FIRST_ENTRY, serverEntry(0x20, "Club news, corrected"), BARE})},
      {{"--file-number=0x20"},
       concat({FIRST_ENTRY, serverEntry(0x20, "Club news, corrected"), BARE})},
      {{"--entry=3"}, concat({FIRST_ENTRY, SECOND_ENTRY, numbered(0x30, "Club news, corrected")})},
  };
  for (const Choice& choice : choices) {
    TempDir folder;
    folder.write("d", directory);
    std::vector<std::string> arguments = {"edit", "--set", "Title=Club news, corrected"};
    arguments.insert(arguments.end(), choice.options.begin(), choice.options.end());
    arguments.push_back("d");
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path()});
    EXPECT_EQ(run.status, 0) << choice.options[0] << ": " << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readFile(folder.file("d")), choice.expected) << choice.options[0];
    EXPECT_EQ(fileNamesIn(folder.path()), Names{"d"});
  }
}

// Options that choose no header, or not exactly one usable one, with the first line of the message
// they must bring.
struct RefusedEntry {
  std::vector<std::string> options;
  std::string message; // after "pfh edit: "
  int status;
};

TEST(PfhEditEntry, RefusesAnEntryItCannotChooseOrTrustAndChangesNothing) {
  const Bytes damaged = header({intItem(1, 0x40, 4), textItem(34, "noise")}, Checksum::Wrong);
  // It shares file number 0x20 with SECOND_ENTRY, which makes that number ambiguous.
  const Bytes again = serverEntry(0x20, "again");
  const Bytes directory = concat({FIRST_ENTRY, SECOND_ENTRY, again, damaged});
  // The damaged header comes last, so it starts where the other three end.
  const std::string offset =
      std::to_string(FIRST_ENTRY.size() + SECOND_ENTRY.size() + again.size());
  // The stored checksum is one more than the true sum, so 1 is taken off; the mask turns a stored
  // 0000 into ffff. The value lies just before the three zero bytes that end the header.
  const std::string sum = [&] {
    std::size_t end = damaged.size();
    char text[8];
    std::snprintf(text, sizeof text, "%04x",
                  static_cast<unsigned>((damaged[end - 5] | (damaged[end - 4] << 8)) - 1) & 0xFFFF);
    return std::string(text);
  }();
  // The damaged header still counts, so the file holds 4 and --entry 4 finds it but will not edit
  // it. File numbers are reported as eight hex digits, 0x20 as 00000020.
  const std::vector<RefusedEntry> cases = {
      {{"--entry", "5"}, "d: no header 5: the file holds 4\n", 3},
      {{"--file-number", "0x20"},
       "d: 2 headers have file number 00000020; --entry chooses one\n",
       3},
      {{"--file-number", "7"}, "d: 0 headers have file number 00000007\n", 3},
      {{"--entry", "4"},
       "d: the header at offset " + offset + " fails its checksum (" + sum +
           "), so it is not edited\n",
       3},
      {{"--entry", "0"}, "--entry: a number from 1, not '0'\n", 1},
      {{"--entry", "1", "--file-number", "1"},
       "--entry and --file-number choose one header, given once\n",
       1},
      {{"--entry", "1", "--set", "Body-offset=3"},
       "--set Body-offset: Body-offset is computed from the file\n",
       1},
  };
  for (const RefusedEntry& refused : cases) {
    TempDir folder;
    folder.write("d", directory);
    std::vector<std::string> arguments = {"edit", "--set", "Title=x"};
    arguments.insert(arguments.end(), refused.options.begin(), refused.options.end());
    arguments.push_back("d");
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path()});
    // Only the first line is compared. Without a newline, npos + 1 is 0 and err comes out empty,
    // which fails the check below.
    std::string err = run.err.substr(0, run.err.find('\n') + 1);
    EXPECT_EQ(err, "pfh edit: " + refused.message) << refused.options[0];
    EXPECT_EQ(run.status, refused.status) << refused.options[0];
    EXPECT_EQ(readFile(folder.file("d")), directory) << refused.options[0];
    EXPECT_EQ(fileNamesIn(folder.path()), Names{"d"});
  }
}

} // namespace
