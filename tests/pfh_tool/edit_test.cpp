/*
 * Checks pfh edit on files that hold one header and a body: setting, adding and removing items
 * must leave the body, the other items and the file's mode alone, and must bring the computed
 * items up to date. Successful edits are read back through pfh show and pfh check, and once
 * through vek. Refused edits must leave every byte as it was and no temporary file in the folder.
 * Their status tells the kind of refusal: 1 for the command line, 3 for the file's content, 4 for
 * something that is not a regular file and 7 for a header that would grow too long.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/fixtures.h"

namespace {

using nlohmann::json;

// The length 34 is needed because of the zero byte: without it the view would end after CR LF, at
// 20 bytes. Change it together with the text.
const Bytes EDITED_BODY =
    bytesOf(std::string_view("Keplerian elements\r\n\x00\xFF binary tail", 34));
// Title is there twice so that setting it must settle both, and 0x30 is a number pfh has no name
// for.
const std::vector<Bytes> EDITED_ITEMS = {intItem(1, 0x1a2b, 4),     textItem(16, "G4KLX"),
                                         textItem(34, "Old title"), textItem(34, "A second title"),
                                         textItem(35, "keps"),      item(0x30, {0xAB})};

// The items of the file as pfh's JSON gives them.
json itemsOf(const TempDir& folder, const std::string& name) {
  return json::parse(
      runPfh({"show", "--json", name}, {.workingDirectory = folder.path()}).out)["items"];
}

json withoutComputed(const json& items) {
  json kept = json::array();
  for (const json& entry : items) {
    int number = entry["number"];
    // 4 is File-size, 10 Header-checksum and 11 Body-offset. Body-checksum, 9, is computed too but
    // stays in, so that its value can be compared with the sum of the body.
    if (number != 4 && number != 10 && number != 11) {
      kept.push_back(entry);
    }
  }
  return kept;
}

TEST(PfhEdit, SetsAddsAndRemovesItemsKeepingTheRestAndTheBody) {
  TempDir folder;
  Bytes file = soundFile(EDITED_ITEMS, EDITED_BODY);
  folder.write("f", file);
  chmod(folder.file("f").c_str(), 0604);
  // One run mixes the forms an item can be given in: a name in lower case, a name joined to its
  // option, and numbers in hexadecimal and decimal. The unnamed item 0x30 takes its value as hex
  // digits, so cdef becomes two bytes, while File-type, 8, takes a number.
  VekRun run = runPfh({"edit", "--set", "title=New title", "--set=Upload-time=1991-04-09T15:13:20Z",
                       "--unset", "Keywords", "--set", "0x30=cdef", "--set", "8=0xff", "f"},
                      {.workingDirectory = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  // Title takes the place of the first of its two, Upload-time and File-type go before the first
  // item of a higher number, and the computed items stay where they were.
  EXPECT_EQ(withoutComputed(itemsOf(folder, "f")), json::parse(R"([
      {"number":1,"name":"File-number","value":6699},
      {"number":8,"name":"File-type","value":255},
      {"number":16,"name":"Source","value":"G4KLX"},
      {"number":18,"name":"Upload-time","value":{"seconds":671210000,"utc":"1991-04-09T15:13:20Z"}},
      {"number":34,"name":"Title","value":"New title"},
      {"number":48,"name":"Unknown-Header-Type","hex":"cdef"},
      {"number":9,"name":"Body-checksum","value":)" + std::to_string(sum16(EDITED_BODY)) +
                                                               R"(}])"));
  Bytes edited = readFile(folder.file("f"));
  // The header has changed length, so the body is found by counting back from the end of the file.
  EXPECT_EQ(Bytes(edited.end() - static_cast<long>(EDITED_BODY.size()), edited.end()), EDITED_BODY);
  struct stat after {};
  ASSERT_EQ(stat(folder.file("f").c_str(), &after), 0);
  EXPECT_EQ(after.st_mode & 07777, 0604U);
  // A second name here would be a temporary file that the edit left behind.
  EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::string>{"f"});

  // vek reads it back without a warning, and every check passes.
  VekRun report = runVek({"-h", "f"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(report.err, "");
  VekRun check = runPfh({"check", "f"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(check.out + check.err, "");
  EXPECT_EQ(check.status, 0);
}

TEST(PfhEdit, AddsTheComputedItemsAHeaderLacks) {
  TempDir folder;
  // This header is built from a title alone. An edit without options still rewrites it.
  folder.write("f", concat({header({textItem(34, "T")}), EDITED_BODY}));
  VekRun run = runPfh({"edit", "f"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  VekRun check = runPfh({"check", "f"}, {.workingDirectory = folder.path()});
  // Body-checksum is the one item a body's owner must give.
  EXPECT_EQ(check.out, "f: no Body-checksum item\n");
  json items = itemsOf(folder, "f");
  std::vector<int> numbers;
  for (const json& entry : items) {
    numbers.push_back(entry["number"]);
  }
  // File-size and Body-offset go in before Title because their numbers are lower, while
  // Header-checksum stays last although 10 is below 11.
  EXPECT_EQ(numbers, (std::vector<int>{4, 11, 34, 10}));
}

// An edit that must fail. The message stands without the pfh edit prefix, which messagesOf
// supplies.
struct EditRefusal {
  std::string what;
  Bytes file;
  std::vector<std::string> arguments;
  std::string message;
  int status;
};

TEST(PfhEdit, RefusesAndLeavesTheFileAsItWas) {
  const Bytes good = soundFile(EDITED_ITEMS, EDITED_BODY);
  const Bytes damaged = soundFile(EDITED_ITEMS, EDITED_BODY, {.checksum = Checksum::Wrong});
  // The message gives the sum worked out from the header, not the wrong one stored in it, so the
  // value is taken from the good file. A header ends with three zero bytes; the two before them
  // are the Header-checksum value, low byte first.
  const unsigned damagedSum = [&] {
    std::size_t end = good.size() - EDITED_BODY.size();
    return static_cast<unsigned>(good[end - 5] | (good[end - 4] << 8));
  }();
  // Four hex digits and the closing zero fit, since two bytes never exceed ffff.
  char sum[8];
  std::snprintf(sum, sizeof sum, "%04x", damagedSum);
  // The values sit one past a limit where there is one: NINECHARS has 9 bytes for an item of 8,
  // and 4294967296 is one more than 32 bits can hold.
  const std::vector<EditRefusal> cases = {
      {"a damaged header",
       damaged,
       {"--set", "Title=x"},
       "f: the header fails its checksum (" + std::string(sum) + "), so it is not edited\n",
       3},
      {"a header cut short",
       Bytes(good.begin(), good.begin() + 20),
       {"--set", "Title=x"},
       "f: the header is cut short, so it is not edited\n",
       3},
      {"no header", EDITED_BODY, {"--set", "Title=x"}, "f: no Pacsat File Header\n", 3},
      {"a computed item",
       good,
       {"--set", "Body-offset=3"},
       "--set Body-offset: Body-offset is computed from the file\n",
       1},
      {"a computed item removed",
       good,
       {"--unset", "File-size"},
       "--unset File-size: File-size is computed from the file\n",
       1},
      {"an unknown name",
       good,
       {"--unset", "Titel"},
       "--unset Titel: no such item; a catalogue name or a number from 1 to 65535\n",
       1},
      {"item 0",
       good,
       {"--set", "0=00"},
       "--set 0: no such item; a catalogue name or a number from 1 to 65535\n",
       1},
      {"a value too long",
       good,
       {"--set", "File-name=NINECHARS"},
       "--set File-name: at most 8 bytes, not 9\n",
       1},
      {"a time out of range",
       good,
       {"--set", "Expire-time=4294967296"},
       "--set Expire-time: seconds from 0 to 4294967295 or a UTC time from "
       "1970-01-01T00:00:00Z to 2106-02-07T06:28:15Z, not '4294967296'\n",
       1},
  };
  for (const EditRefusal& refusal : cases) {
    TempDir folder;
    folder.write("f", refusal.file);
    std::vector<std::string> arguments = {"edit"};
    arguments.insert(arguments.end(), refusal.arguments.begin(), refusal.arguments.end());
    arguments.push_back("f");
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path()});
    EXPECT_EQ(run.err, messagesOf("edit", refusal.message)) << refusal.what;
    EXPECT_EQ(run.status, refusal.status) << refusal.what;
    // The status alone would not show a file that was changed before the refusal.
    EXPECT_EQ(readFile(folder.file("f")), refusal.file) << refusal.what;
    EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::string>{"f"}) << refusal.what;
  }

  // /dev/null exists and can be opened, so this is refused for its kind and not as a missing file.
  VekRun device = runPfh({"edit", "/dev/null"});
  EXPECT_EQ(device.err, "pfh edit: /dev/null: not a regular file\n");
  EXPECT_EQ(device.status, 4);
}

// Body-offset says where the body starts in 16 bits: an edit that makes the header 65535 bytes
// long is made, one that makes it a byte longer is refused and leaves the file as it was.
TEST(PfhEdit, RefusesAHeaderLongerThanBodyOffsetCanSay) {
  std::vector<Bytes> items;
  // Each item takes 2 bytes of number, 1 of length and 255 of value, 258 in all, and 253 of them
  // make 65274.
  for (std::uint16_t number = 0x100; number < 0x100 + 253; ++number) {
    items.push_back(item(number, Bytes(255, 0x5A)));
  }
  const Bytes file = soundFile(items, EDITED_BODY);
  const std::size_t headerLength = file.size() - EDITED_BODY.size();
  // The other 27 bytes are the 2 opening bytes, 22 for File-size, Body-checksum, Header-checksum
  // and Body-offset, and the 3 closing zeros. If soundFile adds other items, this stops the test
  // before the sums below go wrong.
  ASSERT_EQ(headerLength, 65301U);
  // 65535 - 65301 - 3 = 231, the 3 being the title's own number and length. That is under 255, so
  // the length of the header is what refuses 232 and not the length of the item.
  const std::size_t longestTitle = 65535 - headerLength - 3;

  TempDir folder;
  folder.write("f", file);
  // The refused edit runs first, so the second one starts from the same untouched file.
  VekRun refused = runPfh({"edit", "--set", "Title=" + std::string(longestTitle + 1, 't'), "f"},
                          {.workingDirectory = folder.path()});
  EXPECT_EQ(refused.err, "pfh edit: f: the header would be longer than 65535 bytes\n");
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.status, 7);
  EXPECT_EQ(readFile(folder.file("f")), file);
  EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::string>{"f"});

  VekRun made = runPfh({"edit", "--set", "Title=" + std::string(longestTitle, 't'), "f"},
                       {.workingDirectory = folder.path()});
  EXPECT_EQ(made.out + made.err, "");
  EXPECT_EQ(made.status, 0);
  Bytes edited = readFile(folder.file("f"));
  EXPECT_EQ(edited.size(), 65535 + EDITED_BODY.size());
  VekRun check = runPfh({"check", "f"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(check.out + check.err, "");
  EXPECT_EQ(check.status, 0);
}

} // namespace
