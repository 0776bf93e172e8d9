/*
 * Runs pfh on a small set of sound and faulty files and checks the habits its subcommands share:
 * exit status, the prefix on messages, short options, time zones, standard input and going on past
 * a bad file. The tests take their bytes from INPUTS, write them into a temporary folder and run
 * pfh with that folder as working directory, so a bare name such as good finds its file. The
 * statuses met here are 0 for success, 2 for a file that is not there and 3 for one whose content
 * is refused.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "pfh_tool/sound_file.h"
#include "support/fixtures.h"

namespace {

const Bytes SAMPLE_BODY = bytesOf("QST de W3ADO\r\n");
// Create-time 1991-04-09T15:13:20Z.
const std::vector<Bytes> SAMPLE_ITEMS = {intItem(1, 0x2a, 4), intItem(5, 671210000, 4),
                                         textItem(34, "Bulletin")};

// The same inputs for every subcommand, each named after what is wrong with it.
const std::map<std::string, Bytes> INPUTS = {
    {"good", soundFile(SAMPLE_ITEMS, SAMPLE_BODY)},
    {"plain", SAMPLE_BODY},
    {"damaged", soundFile(SAMPLE_ITEMS, SAMPLE_BODY, {.checksum = Checksum::Wrong})},
    {"cut", Bytes(bytesOf("\xAA\x55\x01\x00\x04\x2a\x00"))},
    {"badbody", soundFile(SAMPLE_ITEMS, SAMPLE_BODY, {.bodySumOff = 1})},
};

struct StatusRow {
  std::vector<std::string> subcommand; // with its options, before the file name
  std::map<std::string, int> statuses; // by input, "missing" for a file that is not there
  std::vector<std::string> after = {}; // after the file name
};

// The rows part in two places: edit and list give 0 for badbody, and dir gives 3 even for good,
// whose header has a body after it.
TEST(PfhConventions, EveryFileGivesTheSameStatusWhicheverSubcommandReadsIt) {
  const std::vector<StatusRow> rows = {
      {{"show"},
       {{"good", 0}, {"missing", 2}, {"plain", 3}, {"damaged", 3}, {"cut", 3}, {"badbody", 3}}},
      {{"check"},
       {{"good", 0}, {"missing", 2}, {"plain", 3}, {"damaged", 3}, {"cut", 3}, {"badbody", 3}}},
      {{"edit", "--set", "Title=New"},
       {{"good", 0}, {"missing", 2}, {"plain", 3}, {"damaged", 3}, {"cut", 3}, {"badbody", 0}}},
      {{"extract"},
       {{"good", 0}, {"missing", 2}, {"plain", 3}, {"damaged", 3}, {"cut", 3}, {"badbody", 3}},
       {"/dev/null"}},
      // The listings read the headers alone.
      {{"list"},
       {{"good", 0}, {"missing", 2}, {"plain", 3}, {"damaged", 3}, {"cut", 3}, {"badbody", 0}}},
      {{"dir"},
       {{"good", 3}, {"missing", 2}, {"plain", 3}, {"damaged", 3}, {"cut", 3}, {"badbody", 3}}},
  };
  for (const StatusRow& row : rows) {
    for (const auto& [input, status] : row.statuses) {
      // A new folder for each run, because edit rewrites the file it is given and a shared one
      // would hand later runs a changed input. INPUTS has no entry called missing, so that name is
      // never written.
      TempDir folder;
      for (const auto& [name, bytes] : INPUTS) {
        folder.write(name, bytes);
      }
      std::vector<std::string> arguments = row.subcommand;
      arguments.push_back(input);
      arguments.insert(arguments.end(), row.after.begin(), row.after.end());
      VekRun run = runPfh(arguments, {.workingDirectory = folder.path()});
      EXPECT_EQ(run.status, status) << row.subcommand[0] << " " << input << ": " << run.err;
      // Every message names the subcommand it comes from.
      for (std::size_t at = 0; at < run.err.size(); at = run.err.find('\n', at) + 1) {
        // On each pass at stands at the start of a line. The prefix is 5 characters longer than
        // the subcommand: four for pfh and its space, one for the colon. For show that makes 9
        // characters to compare.
        EXPECT_EQ(
            run.err.compare(at, 5 + row.subcommand[0].size(), "pfh " + row.subcommand[0] + ":"), 0)
            << run.err;
      }
    }
  }
}

TEST(PfhConventions, ShortFormsAreTheLongOptions) {
  TempDir folder;
  for (const auto& [name, bytes] : INPUTS) {
    folder.write(name, bytes);
  }
  // The two forms are compared with each other, not with fixed text. The -ju pair also shows that
  // two short options can share one dash, and badbody brings a failing check into the last two.
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
      {{"show", "-j", "good"}, {"show", "--json", "good"}},
      {{"show", "-u", "good"}, {"show", "--utc", "good"}},
      {{"list", "-ju", "good"}, {"list", "--json", "--utc", "good"}},
      {{"check", "-v", "good", "badbody"}, {"check", "--verbose", "good", "badbody"}},
      {{"check", "-q", "good", "badbody"}, {"check", "--quiet", "good", "badbody"}},
  };
  for (const auto& [shortForm, longForm] : pairs) {
    // Tokyo is nine hours ahead of UTC, so -u has a visible effect. In a UTC zone a -u that did
    // nothing would still match --utc.
    VekRun shortRun =
        runPfh(shortForm, {.workingDirectory = folder.path(), .timeZone = "Asia/Tokyo"});
    VekRun longRun =
        runPfh(longForm, {.workingDirectory = folder.path(), .timeZone = "Asia/Tokyo"});
    EXPECT_EQ(shortRun.out, longRun.out) << shortForm[1];
    EXPECT_EQ(shortRun.err, longRun.err) << shortForm[1];
    EXPECT_EQ(shortRun.status, longRun.status) << shortForm[1];
  }
}

TEST(PfhConventions, ShowGivesTimesInUtcAndQuietCheckPrintsNothing) {
  TempDir folder;
  folder.write("good", INPUTS.at("good"));
  folder.write("badbody", INPUTS.at("badbody"));
  RunOptions tokyo{.workingDirectory = folder.path(), .timeZone = "Asia/Tokyo"};
  std::string local = runPfh({"show", "good"}, tokyo).out;
  std::string utc = runPfh({"show", "--utc", "good"}, tokyo).out;
  // 15:13:20 UTC plus nine hours is 00:13:20 the next day, so the weekday and date move too. The
  // newlines at both ends make the text match a whole line.
  EXPECT_NE(local.find("\nCreate-time: Wed Apr 10 00:13:20 1991\n"), std::string::npos) << local;
  EXPECT_NE(utc.find("\nCreate-time: Tue Apr 09 15:13:20 1991\n"), std::string::npos) << utc;

  VekRun quiet = runPfh({"check", "-q", "good", "badbody", "missing"}, tokyo);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(quiet.err, messagesOf("check", errorReport("missing", ENOENT)));
  // missing comes last and alone would give 2, yet the run gives 3, the status of badbody before
  // it: the last operand does not decide.
  EXPECT_EQ(quiet.status, 3);
}

TEST(PfhConventions, DashIsStandardInputForTheReadingSubcommands) {
  const Bytes good = INPUTS.at("good");
  TempDir folder;
  folder.write("good", good);
  for (bool piped : {false, true}) {
    // Standard input is tried both as a file and as a pipe, since a pipe cannot seek. It carries
    // the same bytes as good, whose output show - must equal.
    RunOptions fed{.workingDirectory = folder.path(),
                   .input = std::string(good.begin(), good.end()),
                   .inputThroughPipe = piped};
    EXPECT_EQ(runPfh({"show", "-"}, fed).out, runPfh({"show", "good"}, fed).out) << piped;
    VekRun checked = runPfh({"check", "-v", "-"}, fed);
    EXPECT_TRUE(checked.out.starts_with("-: signature passed\n")) << checked.out;
    EXPECT_EQ(checked.status, 0);
  }
}

TEST(PfhConventions, EditChangesEveryFileItIsGivenAndGoesOnPastOneItCannot) {
  TempDir folder;
  folder.write("a", INPUTS.at("good"));
  folder.write("b", INPUTS.at("good"));
  VekRun run = runPfh({"edit", "--set", "Title=Both", "a", "missing", "b"},
                      {.workingDirectory = folder.path()});
  EXPECT_EQ(run.err, messagesOf("edit", errorReport("missing", ENOENT)));
  // The failure in the middle sets the exit status even though b, after it, is edited.
  EXPECT_EQ(run.status, 2);
  for (const char* name : {"a", "b"}) {
    std::string shown = runPfh({"show", name}, {.workingDirectory = folder.path()}).out;
    EXPECT_NE(shown.find("\nTitle: Both\n"), std::string::npos) << name << ": " << shown;
  }
}

} // namespace
