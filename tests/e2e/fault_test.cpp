#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

const std::string FULL_DEVICE_MESSAGE = "vek: standard output: No space left on device\n";

// A good header over the body; its one line of report is "Title: T".
Bytes fileWithBody(const Bytes& body) {
  return concat({header({textItem(0x22, "T"), intItem(9, sum16(body), 2)}), body});
}

TEST(Faults, ACopyToAFullDeviceIsAWriteFailure) {
  struct Case {
    std::string body;
    int status;
    std::string err;
  };
  // A small body stays in the stream's buffer, so only the close finds the device full.
  const Case cases[] = {
      {"", 0, ""},
      {"small body", 6, "Warning: write error in /dev/full (disk full?)\n"},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("f.pfh", fileWithBody(bytesOf(one.body)));
    VekRun run = runVek({"-s", "f.pfh", "/dev/full"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(run.status, one.status) << one.body;
    EXPECT_EQ(run.out, "Title: T\n");
    EXPECT_EQ(run.err, one.err);
  }
}

TEST(Faults, StandardOutputOnAFullDeviceFailsTheRun) {
  TempDir dir;
  dir.write("f.pfh", fileWithBody(bytesOf("body\r\n")));
  dir.write("big.pfh", fileWithBody(Bytes(200000, 'x')));
  dir.write("plain", bytesOf("no header here"));
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {{"f.pfh"}, 6, FULL_DEVICE_MESSAGE},
      {{"-h", "f.pfh"}, 6, FULL_DEVICE_MESSAGE},
      // The body fills the output buffer many times over before the end.
      {{"big.pfh"}, 6, FULL_DEVICE_MESSAGE},
      // A refusal printed nothing on standard output and keeps its own status.
      {{"plain"}, 3, "plain: no Pacsat File Header\n"},
  };
  for (const Case& one : cases) {
    VekRun run =
        runVek(one.arguments, {.workingDirectory = dir.path(), .standardOutput = "/dev/full"});
    EXPECT_EQ(run.status, one.status) << one.arguments.back();
    EXPECT_EQ(run.err, one.err);
  }
}

TEST(Faults, AnInputThatIsNotAFileIsRefusedWithoutWaiting) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  struct Case {
    std::string name;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"folder", 2, "folder: Is a directory\n"},
      // Opening a FIFO that no one writes to would wait for ever.
      {"fifo", 2, "fifo: Operation not supported\n"},
      // A character device is read like a file.
      {"/dev/null", 3, "/dev/null: no Pacsat File Header\n"},
  };
  for (const Case& one : cases) {
    VekRun run = runVek({one.name, "out"}, {.workingDirectory = dir.path(), .timeLimit = 10});
    EXPECT_EQ(run.status, one.status) << one.name;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, one.err);
    EXPECT_FALSE(fs::exists(dir.file("out")));
  }
}

TEST(Faults, UnusualFileNamesAreTakenAsTheyAre) {
  Bytes body = bytesOf("body");
  Bytes damaged = fileWithBody(body);
  damaged.back() = 'Y'; // draws the body checksum warning, which names the input
  struct Case {
    std::string input;    // as written on disk
    std::string argument; // as given to vek
    std::string output;
  };
  const Case cases[] = {
      {"with blank.pfh", "with blank.pfh", "out put"},
      {"-x", "./-x", "-out"},
      {"\xC3\xA9t\xE9 \xFF.pfh", "\xC3\xA9t\xE9 \xFF.pfh", "\xE2\x82\xAC"},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write(one.input, damaged);
    std::string warning = "Warning: " + one.argument + ": body checksum error (018e)\n";
    VekRun shown = runVek({"-s", one.argument}, {.workingDirectory = dir.path()});
    EXPECT_EQ(shown.status, 0) << one.argument;
    EXPECT_EQ(shown.out, "Title: T\n\nbodY");
    EXPECT_EQ(shown.err, warning);

    VekRun copied = runVek({"-s", one.argument, one.output}, {.workingDirectory = dir.path()});
    EXPECT_EQ(copied.status, 0) << one.argument;
    EXPECT_EQ(copied.err, warning);
    EXPECT_EQ(readFile(dir.file(one.output)), bytesOf("bodY"));
  }
}

TEST(Faults, DashesAfterTheOptionsAreFileNames) {
  TempDir dir;
  dir.write("f.pfh", fileWithBody(bytesOf("body")));
  // "--" is an option argument like any other, and '-' is no option letter.
  VekRun dashes = runVek({"--", "f.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(dashes.status, 1);
  EXPECT_EQ(dashes.err, usageText());

  VekRun copy = runVek({"f.pfh", "-h"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(copy.status, 0);
  EXPECT_EQ(copy.err, "");
  EXPECT_EQ(readFile(dir.file("-h")), bytesOf("body"));
}

} // namespace
