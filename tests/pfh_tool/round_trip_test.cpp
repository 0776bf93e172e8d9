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

// The header pfh show --json gives, made again by create --from-json over the same body.
Bytes madeAgain(const TempDir& folder, const Bytes& file, const Bytes& body) {
  folder.write("original", file);
  folder.write("body", body);
  VekRun shown = runPfh({"show", "--json", "original"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(shown.status, 0) << shown.err;
  VekRun made =
      runPfh({"create", "--from-json", "-", "body", "again"},
             {.workingDirectory = folder.path(), .input = shown.out, .inputThroughPipe = true});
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
