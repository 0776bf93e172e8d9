/*
 * Each case here runs the pfh program as a child process in a temporary folder and judges it by
 * its exit status, its messages and the file it leaves. Settings go in through create or edit, and
 * itemOf reads them back with a second run, show --json, so the reading side must work for a
 * writing case to pass. The refusals go the other way: they compare the file's bytes before and
 * after the run.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "support/fixtures.h"

namespace {

using nlohmann::json;

// The first item numbered number in the header of the file, as pfh show --json gives it.
json itemOf(const TempDir& folder, const std::string& file, unsigned number) {
  json shown =
      json::parse(runPfh({"show", "--json", file}, {.workingDirectory = folder.path()}).out);
  for (const json& entry : shown["items"]) {
    if (entry["number"] == number) {
      return entry;
    }
  }
  // The null pointer becomes a JSON null, which is_object tells apart from a found item.
  return nullptr;
}

struct ItemOptionCase {
  std::vector<std::string> options;
  unsigned number;
  json value; // the item's "value", or its "hex" where hex is set
  bool hex = false;
};

TEST(PfhItemOptions, CreateTakesEverySettableItemByOptionByNameOrInHex) {
  // The braced pairs with seconds and utc become JSON objects, because each pair starts with a
  // string. 41ff42 is compared as hex since 0xFF is not valid UTF-8, while 00 is a valid one-byte
  // text. The last case sets the title twice, and the first item 34 must hold the zero byte, not
  // "plain".
  const std::vector<ItemOptionCase> cases = {
      {{"--file-number=0x1a2e"}, 1, 0x1a2e},
      {{"--file-name=KEPS"}, 2, "KEPS"},
      {{"--file-ext=TXT"}, 3, "TXT"},
      {{"--create-time=1991-04-09T15:13:20Z"},
       5,
       {{"seconds", 671210000}, {"utc", "1991-04-09T15:13:20Z"}}},
      {{"--last-modified-time=671210000"},
       6,
       {{"seconds", 671210000}, {"utc", "1991-04-09T15:13:20Z"}}},
      {{"--seu-flag=2"}, 7, 2},
      {{"--ax25-uploader=G4KLX"}, 17, "G4KLX"},
      {{"--upload-time=1"}, 18, {{"seconds", 1}, {"utc", "1970-01-01T00:00:01Z"}}},
      {{"--download-count=3"}, 19, 3},
      {{"--ax25-downloader=W3ADO"}, 21, "W3ADO"},
      {{"--download-time=2"}, 22, {{"seconds", 2}, {"utc", "1970-01-01T00:00:02Z"}}},
      {{"--expire-time=3"}, 23, {{"seconds", 3}, {"utc", "1970-01-01T00:00:03Z"}}},
      {{"--item", "Upload-time=4"}, 18, {{"seconds", 4}, {"utc", "1970-01-01T00:00:04Z"}}},
      {{"--item=0x123=00ff"}, 0x123, "00ff", true},
      {{"--hex", "Title=41ff42"}, 34, "41ff42", true},
      {{"--title=plain", "--hex=Title=00"}, 34, std::string(1, '\0')},
  };
  for (const ItemOptionCase& option : cases) {
    // A fresh folder for each case keeps an earlier case's "out" from being read as this one's.
    TempDir folder;
    folder.write("in", bytesOf("body"));
    std::vector<std::string> arguments = {"create"};
    arguments.insert(arguments.end(), option.options.begin(), option.options.end());
    arguments.insert(arguments.end(), {"in", "out"});
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path()});
    ASSERT_EQ(run.status, 0) << option.options[0] << ": " << run.err;
    json entry = itemOf(folder, "out", option.number);
    ASSERT_TRUE(entry.is_object()) << option.options[0];
    EXPECT_EQ(entry[option.hex ? "hex" : "value"], option.value) << option.options[0];
  }
}

TEST(PfhItemOptions, TimesMayBeNowOrASpanFromNow) {
  TempDir folder;
  folder.write("in", bytesOf("body"));
  auto before = static_cast<std::uint64_t>(std::time(nullptr));
  VekRun run = runPfh({"create", "--upload-time=now", "--expire-time=+7d", "in", "out"},
                      {.workingDirectory = folder.path()});
  auto after = static_cast<std::uint64_t>(std::time(nullptr));
  ASSERT_EQ(run.status, 0) << run.err;
  VekRun edit =
      runPfh({"edit", "--set", "Download-time=+2h", "out"}, {.workingDirectory = folder.path()});
  ASSERT_EQ(edit.status, 0) << edit.err;
  // Seven days are 604800 seconds and two hours 7200; item 18 was set to now, so its offset is 0.
  const std::vector<std::pair<unsigned, std::uint64_t>> offsets = {
      {18, 0}, {23, 7 * 86400}, {22, 7200}};
  for (auto [number, offset] : offsets) {
    std::uint64_t seconds = itemOf(folder, "out", number)["value"]["seconds"];
    EXPECT_GE(seconds, before + offset) << number;
    // Download-time is set by the edit, which runs after the second clock reading, so the upper
    // bound has one second to spare.
    EXPECT_LE(seconds, after + offset + 1) << number;
  }
}

TEST(PfhItemOptions, RefusesHexThatIsNotBytesOrThatTheItemCannotHold) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"edit", "--hex", "Title=4"},
       "pfh edit: --hex Title: hexadecimal digits, two for each byte, not '4'\n"},
      {{"edit", "--hex", "File-type=0102"},
       "pfh edit: --hex File-type: a value of another width than the item's, not 2 bytes\n"},
      {{"create", "--item", "Priority", "in", "f"},
       "pfh create: --item takes NAME=VALUE, not 'Priority'\n"},
  };
  for (const auto& [arguments, message] : cases) {
    TempDir folder;
    folder.write("in", bytesOf("body"));
    // The file stands there beforehand both as the target of edit and as the output name of
    // create, so either command could change it.
    folder.write("f", concat({header({textItem(34, "T")}), bytesOf("body")}));
    Bytes before = readFile(folder.file("f"));
    std::vector<std::string> line = arguments;
    if (line[0] == "edit") {
      line.push_back("f");
    }
    VekRun run = runPfh(line, {.workingDirectory = folder.path()});
    EXPECT_EQ(run.status, 1) << arguments[1];
    // Only the first line of the messages is compared. Without a newline, npos + 1 wraps to 0 and
    // the text is empty, which fails the comparison.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), message);
    EXPECT_EQ(readFile(folder.file("f")), before);
  }
}

} // namespace
