#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/fixtures.h"

namespace {

// Items of any number but those the file's sizes and sums take, any length, any bytes: repeated
// numbers, item 0, zero bytes in texts, texts that are not UTF-8, values of the wrong width.
std::vector<Bytes> randomItems(std::mt19937& random) {
  std::uniform_int_distribution<int> count(0, 30);
  std::uniform_int_distribution<int> known(0, 40);
  std::uniform_int_distribution<int> anyNumber(0, 65535);
  std::uniform_int_distribution<int> length(0, 12);
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<Bytes> items;
  for (int made = count(random); static_cast<int>(items.size()) < made;) {
    int number = known(random) < 35 ? known(random) : anyNumber(random);
    if (number == 4 || number == 9 || number == 10 || number == 11) {
      continue;
    }
    Bytes value(static_cast<std::size_t>(length(random)));
    for (unsigned char& each : value) {
      each = static_cast<unsigned char>(byte(random));
    }
    // An empty item 0 is the terminator, which ends the header.
    if (number == 0 && value.empty()) {
      value.push_back(0);
    }
    items.push_back(item(static_cast<std::uint16_t>(number), value));
  }
  return items;
}

// The header pfh show --json gives, made again by create --from-json over the same body; as a
// directory file's entry, with --directory-entry.
Bytes madeAgain(const TempDir& folder, const Bytes& file, const Bytes& body, bool entry = false) {
  folder.write("original", file);
  folder.write("body", body);
  VekRun shown = runPfh({"show", "--json", "original"}, {.workingDirectory = folder.path()});
  // An entry's sizes and body sum are those of a file elsewhere, which show warns of.
  EXPECT_EQ(shown.status, entry ? 3 : 0) << shown.err;
  std::vector<std::string> arguments = {"create", "--from-json", "-", "body", "again"};
  if (entry) {
    arguments.insert(arguments.begin() + 1, "--directory-entry");
  }
  VekRun made = runPfh(
      arguments, {.workingDirectory = folder.path(), .input = shown.out, .inputThroughPipe = true});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_EQ(made.err, "");
  return readFile(folder.file("again"));
}

TEST(PfhRoundTrip, CreateFromShowsJsonGivesRandomHeadersBackByteForByte) {
  std::mt19937 random(20270104);
  for (int round = 0; round < 25; ++round) {
    TempDir folder;
    Bytes body(static_cast<std::size_t>(round) * 37, static_cast<unsigned char>(round));
    Bytes file = soundFile(randomItems(random), body);
    EXPECT_EQ(madeAgain(folder, file, body), file) << "round " << round;
  }
}

// A directory file's entries: File-size, Body-offset and Body-checksum of a file on the server,
// anywhere among the other items, kept as they stand, with a body after the entry or none.
TEST(PfhRoundTrip, DirectoryEntriesComeBackByteForByteWithTheirOwnSizesAndSum) {
  std::mt19937 random(33);
  for (int round = 0; round < 25; ++round) {
    TempDir folder;
    std::vector<Bytes> items = randomItems(random);
    for (const Bytes& stored :
         {intItem(4, static_cast<std::uint32_t>(random()), 4), intItem(9, random() & 0xFFFF, 2),
          intItem(11, random() & 0xFFFF, 2)}) {
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(random() % (items.size() + 1)),
                   stored);
    }
    Bytes entry = header(items);
    Bytes body(static_cast<std::size_t>(round % 3) * 11, 'b');
    EXPECT_EQ(madeAgain(folder, entry, body, true), concat({entry, body})) << "round " << round;
  }
}

TEST(PfhRoundTrip, ADirectoryEntryIsMadeOnlyFromJson) {
  TempDir folder;
  folder.write("body", bytesOf("x"));
  VekRun run = runPfh({"create", "--directory-entry", "--title=T", "body", "out"},
                      {.workingDirectory = folder.path()});
  EXPECT_EQ(run.err, "pfh create: --directory-entry takes the entry's header from --from-json\n");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::string>{"body"});
}

TEST(PfhRoundTrip, TheSampleFileComesBackWhole) {
  TempDir folder;
  Bytes sample = readFile(std::string(VEK_SOURCE_DIR) + "/examples/hello.pfh");
  Bytes body = readFile(std::string(VEK_SOURCE_DIR) + "/examples/hello.txt");
  EXPECT_EQ(madeAgain(folder, sample, body), sample);
}

struct UnreadableJson {
  std::string json;
  std::string message; // after "pfh create: j: "
};

TEST(PfhRoundTrip, RefusesJsonThatMakesNoHeader) {
  const std::vector<UnreadableJson> cases = {
      {"not json", "not an object of pfh show --json with its items"},
      {R"({"file":"f"})", "not an object of pfh show --json with its items"},
      {R"({"items":[{"name":"Title"}]})", "item 0 has no number from 0 to 65535"},
      {R"({"items":[{"number":8,"value":256}]})",
       "item 0 (number 8) has no value its bytes can be made from"},
      {R"({"items":[{"number":34,"hex":"4g"}]})",
       "item 0 (number 34) has no value its bytes can be made from"},
      {R"({"items":[{"number":0,"value":""}]})",
       "item 0 (number 0) has no value its bytes can be made from"},
  };
  for (const UnreadableJson& refused : cases) {
    TempDir folder;
    folder.write("j", bytesOf(refused.json));
    folder.write("body", bytesOf("x"));
    VekRun run =
        runPfh({"create", "--from-json", "j", "body", "out"}, {.workingDirectory = folder.path()});
    EXPECT_EQ(run.err, "pfh create: j: " + refused.message + "\n") << refused.json;
    EXPECT_EQ(run.status, 3) << refused.json;
    EXPECT_EQ(fileNamesIn(folder.path()), (std::vector<std::string>{"body", "j"}));
  }
}

} // namespace
