/*
 * Checks pfh create, which puts a Pacsat File Header in front of a plain input file. The header is
 * judged against the one vek -a writes when it is given the same choices as typed answers, and the
 * result must also pass vek -s and pfh check. Further tests cover the default User-Filename,
 * refused options, the replacing of an existing output and output to a pipe. Two headers made at
 * different moments differ in Create-time and so in Header-checksum; the tests either leave those
 * items out through itemsButTheTime or set the time to 0 with pfh edit before comparing bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pfh_tool/run_pfh.h"
#include "support/fixtures.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const Bytes INPUT = bytesOf("Net tonight on the evening pass.\r\n73\r\n");

// The items of a file as pfh shows them, without Create-time and the Header-checksum that sums
// it: all that two headers made at different moments share.
json itemsButTheTime(const fs::path& folder, const std::string& name) {
  VekRun shown = runPfh({"show", "--json", name}, {.workingDirectory = folder});
  // parse throws if show printed no valid JSON, so a failed show ends the test here instead of
  // yielding an empty list.
  json items = json::parse(shown.out)["items"];
  json kept = json::array();
  for (const json& entry : items) {
    // 5 is Create-time and 10 is Header-checksum.
    if (entry["number"] != 5 && entry["number"] != 10) {
      kept.push_back(entry);
    }
  }
  return kept;
}

// One set of create options with the vek answers that must lead to the same header.
struct Creation {
  std::string what;
  std::vector<std::string> options;
  std::string answers; // to vek -a, one a line
};

TEST(PfhCreate, WritesTheHeaderVekWritesFromTheSameAnswers) {
  // vek reads its answers by position, so an empty line stands for each item left out. The first
  // case has nine questions: file type, source, destination, priority, compression, BBS type,
  // bulletin ID, title and keywords. A file type or compression of 255 each brings one more
  // question, for its description: the third case has eleven lines, the hexadecimal one ten. The
  // spaces around Club news are in both the option and the answer, and pkzip is answered as zip.
  const std::vector<Creation> cases = {
      {"no options: every answer empty", {}, std::string(9, '\n')},
      {"the usual items",
       {"--file-type=3", "--source", "G4KLX", "--destination=ALL", "--priority=1",
        "--compression=pkzip", "--bbs-type=B", "--bulletin-id=NEWS", "--title= Club news ",
        "--keywords=club, news"},
       "3\nG4KLX\nALL\n1\nzip\nB\nNEWS\n Club news \nclub, news\n"},
      {"both descriptions",
       {"--file-type=255", "--compression=255", "--file-description=A bulletin",
        "--compression-description=7z"},
       "255\n\n\n\n255\n\n\n\n\nA bulletin\n7z\n"},
      {"numbers in hexadecimal",
       {"--file-type=0xff", "--priority=0x10"},
       "255\n\n\n16\n\n\n\n\n\n\n"},
  };
  for (const Creation& creation : cases) {
    TempDir folder;
    folder.write("in.txt", INPUT);
    std::vector<std::string> arguments = {"create"};
    arguments.insert(arguments.end(), creation.options.begin(), creation.options.end());
    arguments.insert(arguments.end(), {"in.txt", "pfh.pfh"});
    VekRun created = runPfh(arguments, {.workingDirectory = folder.path()});
    EXPECT_EQ(created.status, 0) << creation.what << ": " << created.err;
    // A successful create is silent on both streams.
    EXPECT_EQ(created.out + created.err, "") << creation.what;
    // vek reads the same in.txt, so whatever either program takes from the input's name or bytes
    // must agree.
    VekRun asked = runVek({"-a", "in.txt", "vek.pfh"},
                          {.workingDirectory = folder.path(), .input = creation.answers});
    // An assertion, because without vek.pfh there is nothing to compare with.
    ASSERT_EQ(asked.status, 0) << creation.what;
    EXPECT_EQ(itemsButTheTime(folder.path(), "pfh.pfh"), itemsButTheTime(folder.path(), "vek.pfh"))
        << creation.what;

    // vek and pfh check read it back without a word.
    VekRun report = runVek({"-s", "pfh.pfh"}, {.workingDirectory = folder.path()});
    EXPECT_EQ(report.err, "") << creation.what;
    // The last 6 bytes of INPUT are CR LF 73 CR LF. They are cut off and put back with bare LF,
    // because vek's report shows each CR LF of the text as a single newline.
    EXPECT_TRUE(
        report.out.ends_with("\n\n" + std::string(INPUT.begin(), INPUT.end() - 6) + "\n73\n"))
        << report.out;
    VekRun check = runPfh({"check", "pfh.pfh"}, {.workingDirectory = folder.path()});
    EXPECT_EQ(check.out + check.err, "") << creation.what;
    EXPECT_EQ(check.status, 0) << creation.what;
  }
}

TEST(PfhCreate, UserFilenameIsTheInputsBaseNameUnlessGiven) {
  TempDir folder;
  fs::create_directory(folder.file("sub"));
  folder.write("sub/in.txt", INPUT);
  // The input lies in a subfolder, so a name stored with its folder would show as sub/in.txt.
  ASSERT_EQ(runPfh({"create", "sub/in.txt", "a"}, {.workingDirectory = folder.path()}).status, 0);
  ASSERT_EQ(runPfh({"create", "--user-filename=other.txt", "sub/in.txt", "b"},
                   {.workingDirectory = folder.path()})
                .status,
            0);
  json items = itemsButTheTime(folder.path(), "a");
  // back() works because User-Filename is the last of the items itemsButTheTime keeps; an item
  // written after it would break this test and the next check.
  EXPECT_EQ(items.back(), json::parse(R"({"number":38,"name":"User-Filename","value":"in.txt"})"));
  items = itemsButTheTime(folder.path(), "b");
  EXPECT_EQ(items.back()["value"], "other.txt");
}

// The message stands without the leading program name and the closing newline, which the test
// adds.
struct CreateRefusal {
  std::vector<std::string> options;
  std::string message;
};

// The items create fills in itself are refused as edit's --set refuses them, not overridden.
TEST(PfhCreate, RefusesAValueItsItemCannotHoldOrAComputedItemAndWritesNothing) {
  const std::string compressions = "none, pkarc, pkzip or a number from 0 to 255";
  // The numbers sit just outside the range: 256, and 0x100, which is the same value in
  // hexadecimal. The title of 256 bytes is one more than an item can hold, as its length is a
  // single byte. Two cases put a good title first, to show that one valid option does not let a
  // later bad one through. --item=9=1 names Body-checksum by its number, so the part after the
  // first equals sign of the operand is the value.
  const std::vector<CreateRefusal> cases = {
      {{"--file-type=256"}, "--file-type: a number from 0 to 255, not '256'"},
      {{"--file-type=-1"}, "--file-type: a number from 0 to 255, not '-1'"},
      {{"--priority=0x100"}, "--priority: a number from 0 to 255, not '0x100'"},
      {{"--priority="}, "--priority: a number from 0 to 255, not ''"},
      {{"--compression=256"}, "--compression: " + compressions + ", not '256'"},
      {{"--compression=zip"}, "--compression: " + compressions + ", not 'zip'"},
      {{"--bbs-type=BB"}, "--bbs-type: at most 1 byte, not 2"},
      {{"--title=" + std::string(256, 'x')}, "--title: at most 255 bytes, not 256"},
      {{"--title=fine", "--source=" + std::string(300, 'x')},
       "--source: at most 255 bytes, not 300"},
      {{"--item", "File-size=5"}, "--item File-size: File-size is computed from the file"},
      {{"--item=9=1"}, "--item 9: Body-checksum is computed from the file"},
      {{"--hex", "Body-offset=0000"}, "--hex Body-offset: Body-offset is computed from the file"},
      {{"--title=fine", "--item", "Header-checksum=1"},
       "--item Header-checksum: Header-checksum is computed from the file"},
  };
  for (const CreateRefusal& refusal : cases) {
    TempDir folder;
    folder.write("in.txt", INPUT);
    std::vector<std::string> arguments = {"create"};
    arguments.insert(arguments.end(), refusal.options.begin(), refusal.options.end());
    arguments.insert(arguments.end(), {"in.txt", "out.pfh"});
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path()});
    EXPECT_EQ(run.status, 1) << refusal.message;
    EXPECT_EQ(run.err, "pfh create: " + refusal.message + "\n");
    // With in.txt as the only name, neither an output nor a temporary file has been left behind.
    EXPECT_EQ(fileNamesIn(folder.path()), std::vector<std::string>{"in.txt"}) << refusal.message;
  }
}

TEST(PfhCreate, ReplacesAnExistingOutputKeepingItsModeAndRefusesTheInputItself) {
  TempDir folder;
  folder.write("in.txt", INPUT);
  folder.write("out.pfh", bytesOf("old"));
  // 0640 is set explicitly so that the mode does not depend on the umask of whoever runs the
  // tests.
  chmod(folder.file("out.pfh").c_str(), 0640);
  VekRun run = runPfh({"create", "in.txt", "out.pfh"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  struct stat written {};
  ASSERT_EQ(stat(folder.file("out.pfh").c_str(), &written), 0);
  // The mask drops the file type bits of st_mode and keeps the permissions with the set-ID and
  // sticky bits.
  EXPECT_EQ(written.st_mode & 07777, 0640U);
  EXPECT_EQ(fileNamesIn(folder.path()), (std::vector<std::string>{"in.txt", "out.pfh"}));

  VekRun same = runPfh({"create", "in.txt", "in.txt"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(same.status, 4);
  EXPECT_EQ(same.err, "pfh create: in.txt: input and output are the same file\n");
  // Had the output been opened for writing before the two were compared, the input would be lost;
  // its bytes must be untouched.
  EXPECT_EQ(readFile(folder.file("in.txt")), INPUT);

  VekRun missing = runPfh({"create", "nothing", "new.pfh"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err, messagesOf("create", errorReport("nothing", ENOENT)));

  VekRun device = runPfh({"create", "in.txt", "/dev/null"}, {.workingDirectory = folder.path()});
  EXPECT_EQ(device.status, 0) << device.err;
  // This also covers the run before it: no new.pfh was made when the input was missing.
  EXPECT_EQ(fileNamesIn(folder.path()), (std::vector<std::string>{"in.txt", "out.pfh"}));
}

// One way of joining create to its input and output. A dash stands for standard input or standard
// output, and the flags say whether that stream is a pipe or a file.
struct PipedCreation {
  std::string what;
  std::string input;  // the INPUT operand
  std::string output; // the OUTPUT operand
  bool inputPiped;
  bool outputPiped;
};

// A header cannot be gone back over on a pipe: it is made before the body, and the file is the
// one a regular output gets.
TEST(PfhCreate, WritesToAPipeOrStandardOutputTheFileItWritesToARegularOne) {
  const std::vector<PipedCreation> cases = {
      {"a file to a pipe as -", "in.txt", "-", false, true},
      {"a file to a pipe as /dev/stdout", "in.txt", "/dev/stdout", false, true},
      {"a pipe to a pipe", "-", "-", true, true},
      {"a file to standard output that is a file", "in.txt", "-", false, false},
      {"standard input that is a file", "-", "-", false, false},
  };
  // Over 200000 bytes is more than the 65536 a Linux pipe holds by default, so the body cannot
  // pass through in one piece.
  const Bytes input = concat({INPUT, Bytes(200000, 'x')});
  for (const PipedCreation& creation : cases) {
    TempDir folder;
    folder.write("in.txt", input);
    // The User-Filename is given because standard input has no name of its own; without it the two
    // headers could differ.
    const std::vector<std::string> options = {"--title=Net", "--user-filename=in.txt"};
    std::vector<std::string> arguments = {"create"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.insert(arguments.end(), {"in.txt", "regular.pfh"});
    ASSERT_EQ(runPfh(arguments, {.workingDirectory = folder.path()}).status, 0);
    // Drops the last two words, in.txt and regular.pfh, and keeps create with its options for the
    // second run.
    arguments.resize(arguments.size() - 2);
    arguments.insert(arguments.end(), {creation.input, creation.output});
    VekRun run = runPfh(arguments, {.workingDirectory = folder.path(),
                                    .input = std::string(input.begin(), input.end()),
                                    .inputThroughPipe = creation.inputPiped,
                                    .timeLimit = 30,
                                    .outputThroughPipe = creation.outputPiped});
    EXPECT_EQ(run.status, 0) << creation.what << ": " << run.err;
    EXPECT_EQ(run.err, "") << creation.what;
    folder.write("piped.pfh", bytesOf(run.out));
    for (const char* name : {"regular.pfh", "piped.pfh"}) {
      // The two creations may fall in different seconds. Setting both times to 0 makes edit work
      // out Header-checksum again as well, so the files can then be compared byte for byte.
      ASSERT_EQ(
          runPfh({"edit", "--set", "Create-time=0", name}, {.workingDirectory = folder.path()})
              .status,
          0);
    }
    EXPECT_EQ(readFile(folder.file("piped.pfh")), readFile(folder.file("regular.pfh")))
        << creation.what;
  }
}

} // namespace
