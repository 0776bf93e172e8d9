#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

const std::string FULL_DEVICE_MESSAGE = "vek: standard output: No space left on device\n";

TEST(Faults, ACopyToAFullDeviceIsAWriteFailure) {
  struct Case {
    std::string body;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"small body", 6,
       "/dev/full: No space left on device\nWarning: write error in /dev/full (disk full?)\n"},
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

TEST(Faults, WhatCannotBeReadAsAFileIsRefusedWithoutWaiting) {
  TempDir dir;
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  dir.write("data", Bytes(200000, 'x')); // more than a FIFO holds
  dir.write("good.pfh", fileWithBody(bytesOf("body")));
  const std::string goodLine = "00000000 00      0" + std::string(23, ' ') + "???\?/???? T\n";
  const std::string isFolder = "folder: Is a directory\n";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {{"folder", "out"}, 2, "", isFolder},
      {{"-s", "good.pfh", "folder"}, 4, "Title: T\n", isFolder},
      // A character device is read like a file.
      {{"/dev/null", "out"}, 3, "", "/dev/null: no Pacsat File Header\n"},
      {{"-t", "folder", "/dev/null", "good.pfh"},
       2,
       LIST_HEADING + goodLine,
       isFolder + "/dev/null: no Pacsat File Header\n"},
      {{"-d", "folder"}, 2, "", isFolder},
      {{"-d", "/dev/null"}, 0, LIST_HEADING, ""},
      {{"-c", "folder"}, 2, "", isFolder},
      // Only a regular file can be cleaned in place; a FIFO's open must not wait for a writer.
      {{"-c", "fifo"}, 4, "", "fifo: not a regular file\n"},
      {{"-c", "/dev/null"}, 4, "", "/dev/null: not a regular file\n"},
      {{"-a", "folder", "out"}, 2, "", isFolder},
      {{"-a", "data", "folder"}, 4, "", isFolder},
      // The header is filled in by going back over it, which a FIFO cannot do; and one that no
      // one reads would take only a part of the body before the writing waited for ever.
      {{"-a", "data", "fifo"}, 4, "", "fifo: Illegal seek\n"},
      // Two names of one device are one file, refused before it is opened for writing.
      {{"-a", "/dev/null", "/dev/null"}, 4, "", "/dev/null: input and output are the same file\n"},
  };
  for (const Case& one : cases) {
    VekRun run = runVek(one.arguments,
                        {.workingDirectory = dir.path(), .closedInput = true, .timeLimit = 10});
    std::string arguments = testing::PrintToString(one.arguments);
    EXPECT_EQ(run.status, one.status) << arguments;
    EXPECT_EQ(run.out, one.out) << arguments;
    EXPECT_EQ(run.err, one.err) << arguments;
    EXPECT_EQ(fileNamesIn(dir.path()),
              (std::vector<std::string>{"data", "fifo", "folder", "good.pfh"}));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
  }
}

struct UnusualName {
  std::string onDisk;   // the file's name
  std::string argument; // as given to vek
  std::string output;   // a name for an output file
};

// A blank, a leading '-' (which only a path keeps from reading as options) and bytes outside
// ASCII that are no UTF-8.
std::vector<UnusualName> unusualNames() {
  return {
      {"with blank.pfh", "with blank.pfh", "out put"},
      {"-x", "./-x", "-out"},
      {"\xC3\xA9t\xE9 \xFF.pfh", "\xC3\xA9t\xE9 \xFF.pfh", "\xE2\x82\xAC"},
  };
}

TEST(Faults, UnusualFileNamesAreTakenAsTheyAre) {
  Bytes body = bytesOf("body");
  Bytes damaged = fileWithBody(body);
  damaged.back() = 'Y'; // draws the body checksum warning, which names the input
  for (const UnusualName& one : unusualNames()) {
    TempDir dir;
    dir.write(one.onDisk, damaged);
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

TEST(Faults, UnusualFileNamesAreTakenAsTheyAreInTheOtherModes) {
  const std::vector<Bytes> damagedItems = {intItem(1, 1, 4)};
  const Bytes directory = concat(
      {header({intItem(1, 2, 4), textItem(34, "T")}), header(damagedItems, Checksum::Wrong)});
  const std::string line = "00000002 00      0" + std::string(23, ' ') + "???\?/???? T\n";
  const Bytes sound = concat({header({intItem(1, 2, 4)}), header({intItem(1, 1, 4)})});
  for (const UnusualName& one : unusualNames()) {
    TempDir dir;
    dir.write(one.onDisk, directory);
    dir.write("-y", directory);
    std::string warning = checksumWarning(one.argument, damagedItems);

    // After the first name, a leading '-' no longer opens options.
    VekRun files = runVek({"-t", one.argument, "-y"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(files.status, 0) << one.argument;
    EXPECT_EQ(files.out, LIST_HEADING + line + line);
    EXPECT_EQ(files.err, "");

    VekRun listed = runVek({"-d", one.argument}, {.workingDirectory = dir.path()});
    EXPECT_EQ(listed.status, 0) << one.argument;
    EXPECT_EQ(listed.out, LIST_HEADING + line);
    EXPECT_EQ(listed.err, warning);

    VekRun refused = runVek({"-c", one.argument}, {.workingDirectory = dir.path()});
    EXPECT_EQ(refused.status, 3) << one.argument;
    EXPECT_EQ(refused.err, warning);
    EXPECT_EQ(readFile(dir.file(one.onDisk)), directory);

    VekRun created = runVek({"-a", one.argument, one.output},
                            {.workingDirectory = dir.path(), .closedInput = true});
    EXPECT_EQ(created.status, 0) << one.argument;
    EXPECT_EQ(created.out, NINE_PROMPTS);
    EXPECT_EQ(created.err, "");
    Bytes file = readFile(dir.file(one.output));
    Bytes userFilename = textItem(38, one.argument);
    EXPECT_NE(std::search(file.begin(), file.end(), userFilename.begin(), userFilename.end()),
              file.end());
    EXPECT_TRUE(file.size() > directory.size() &&
                std::equal(directory.rbegin(), directory.rend(), file.rbegin()));

    dir.write(one.onDisk, sound);
    VekRun cleaned = runVek({"-c", one.argument}, {.workingDirectory = dir.path()});
    EXPECT_EQ(cleaned.status, 0) << one.argument;
    EXPECT_EQ(cleaned.err, "");
    EXPECT_EQ(readFile(dir.file(one.onDisk)),
              concat({header({intItem(1, 1, 4)}), header({intItem(1, 2, 4)})}));
    std::vector<std::string> names = {"-y", one.onDisk, one.output};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(fileNamesIn(dir.path()), names);
  }
}

TEST(Faults, ACreationTooLargeForItsHeaderLeavesADeviceNamedAsTheOutput) {
  TempDir dir;
  // The device of /dev/null under the test's own folder, so that a wrong removal hits only that.
  if (mknod(dir.file("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "this user may not make device files";
  }
  // Sparse, so no disk space is used: with the 138-byte header it is one byte too long.
  fs::resize_file(dir.write("hello", {}), 0xFFFFFFFFull - 137);
  VekRun run =
      runVek({"-a", "hello", "null"}, {.workingDirectory = dir.path(), .closedInput = true});
  EXPECT_EQ(run.status, 7);
  EXPECT_EQ(run.err, "hello: too large for a Pacsat File Header\n");
  EXPECT_TRUE(fs::is_character_file(dir.file("null")));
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
