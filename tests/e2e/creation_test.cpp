/*
 * Runs the vek program with -a and checks from the outside what it prints, which status it ends
 * with and which bytes it leaves on disk. A typical test fills a temporary folder, lets create
 * build out.pfh from an input and a text of answers, and takes the result apart with parse. The
 * time in a created file cannot be known beforehand, so it is read back and held between two clock
 * readings. Tests of refusals compare the message and the files left behind instead. Where a
 * redirection or several runs on one standard input matter, runShell starts the tool through
 * /bin/sh.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

#include "support/emulator_command.h"
#include "support/fixtures.h"
#include "support/run_vek.h"
#include "text/time_text.h"

namespace {

namespace fs = std::filesystem;

// A created file taken apart without the tool's own reader.
struct CreatedFile {
  std::vector<std::uint16_t> numbers; // in file order
  // A number that occurs twice keeps its last value here, while numbers lists both, so a repeated
  // item shows only there.
  std::map<std::uint16_t, Bytes> values;
  // Offset of the first body byte, just past the terminator; the test of body lengths compares it
  // with item 11.
  std::size_t headerLength = 0;
  Bytes body;

  // Items hold their low byte first, so the loop runs from the last byte down: D2 00 00 00 gives
  // 0, 0, 0 and then 210. A number that the file lacks makes at() throw, which fails the test
  // rather than passing as zero.
  std::uint32_t integer(std::uint16_t number) const {
    std::uint32_t result = 0;
    const Bytes& value = values.at(number);
    for (std::size_t i = value.size(); i-- > 0;) {
      result = result * 256 + value[i];
    }
    return result;
  }
};

// Walks the items after the two lead bytes AA 55. Each is a number of two bytes, low byte first, a
// length of one byte and then that many bytes of value. The checks are EXPECT because gtest's
// ASSERT macros return without a value, which a function returning CreatedFile cannot do.
CreatedFile parse(const Bytes& file) {
  CreatedFile parsed;
  EXPECT_GE(file.size(), 5u);
  EXPECT_EQ(file[0], 0xAA);
  EXPECT_EQ(file[1], 0x55);
  std::size_t position = 2;
  while (position + 3 <= file.size()) {
    std::uint16_t number = static_cast<std::uint16_t>(file[position] + 256 * file[position + 1]);
    std::size_t length = file[position + 2];
    position += 3;
    // The terminator is three zero bytes. Its length must be tested too, since an item numbered 0
    // with a value would not end the header. The position has already moved past it, so the body
    // starts right there.
    if (number == 0 && length == 0) {
      break;
    }
    parsed.numbers.push_back(number);
    parsed.values[number] = Bytes(file.begin() + static_cast<long>(position),
                                  file.begin() + static_cast<long>(position + length));
    position += length;
  }
  parsed.headerLength = position;
  parsed.body = Bytes(file.begin() + static_cast<long>(position), file.end());
  return parsed;
}

std::uint32_t now() {
  return static_cast<std::uint32_t>(std::time(nullptr));
}

// The header that nine empty answers give for the input name "hello", as the parts would be laid
// down by hand; the Header-checksum is the sum of all bytes with its own two bytes still zero.
Bytes emptyAnswersHeader(std::uint32_t createTime, std::uint32_t fileSize, std::uint16_t bodySum) {
  // The helpers give each item 3 bytes of number and length ahead of its value. The part up to
  // item 9 takes 60 bytes, item 10 takes 5 and the rest 73 with the name "hello", which makes the
  // 138 that item 11 states as the body's offset.
  Bytes beforeChecksum = concat({{0xAA, 0x55},
                                 intItem(1, 0, 4),
                                 textItem(2, "        "),
                                 textItem(3, "   "),
                                 intItem(4, fileSize, 4),
                                 intItem(5, createTime, 4),
                                 intItem(6, 0, 4),
                                 intItem(7, 0, 1),
                                 intItem(8, 0, 1),
                                 intItem(9, bodySum, 2)});
  Bytes afterChecksum =
      concat({intItem(11, 138, 2), textItem(16, ""), textItem(17, "      "), intItem(18, 0, 4),
              intItem(19, 0, 1), textItem(20, ""), textItem(21, "      "), intItem(22, 0, 4),
              intItem(23, 0, 4), intItem(24, 0, 1), intItem(25, 0, 1), textItem(38, "hello"),
              terminator()});
  // Item 10 stands in neither part, so its own lead bytes are added by hand: 10 and 0 for the
  // number, 2 for the length. The cast keeps the sum modulo 65536.
  std::uint16_t headerSum =
      static_cast<std::uint16_t>(sum16(beforeChecksum) + sum16(afterChecksum) + 10 + 2);
  return concat({beforeChecksum, intItem(10, headerSum, 2), afterChecksum});
}

// The outcome of one run, with clock readings from just before and just after it that bound the
// Create-time.
struct Creation {
  VekRun run;
  Bytes file;
  std::uint32_t startTime = 0;
  std::uint32_t endTime = 0;
};

// Any working directory in the options is replaced by dir, so inputName and out.pfh are relative
// to it. The output is read back whatever the status was; tests that expect a refusal put an older
// out.pfh there first and find it again in file.
Creation create(const TempDir& dir, const std::string& inputName, const RunOptions& options) {
  Creation creation;
  RunOptions inDir = options;
  inDir.workingDirectory = dir.path();
  creation.startTime = now();
  creation.run = runVek({"-a", inputName, "out.pfh"}, inDir);
  creation.endTime = now();
  creation.file = readFile(dir.file("out.pfh"));
  return creation;
}

TEST(Creation, EmptyAnswersGiveTheNinePromptsAndTheSmallestHeader) {
  const Bytes body = bytesOf("Hello\r\n");
  const std::vector<RunOptions> cases = {
      {.input = NINE_EMPTY_ANSWERS},
      {.input = ""},           // nothing to read: every answer is empty
      {.closedInput = true},   // standard input at its end from the start
      {.input = "\r\n\n\n\n"}, // ends early; a carriage return before the line end is dropped
  };
  for (const RunOptions& options : cases) {
    TempDir dir;
    dir.write("hello", body);
    Creation creation = create(dir, "hello", options);
    EXPECT_EQ(creation.run.status, 0) << testing::PrintToString(options.input);
    EXPECT_EQ(creation.run.out, NINE_PROMPTS);
    EXPECT_EQ(creation.run.err, "");
    // An ASSERT, so that parse below never walks a file of the wrong size.
    ASSERT_EQ(creation.file.size(), 138u + body.size());
    CreatedFile parsed = parse(creation.file);
    // Taking the time from the file lets the last check compare every byte, checksum included; the
    // two bounds keep a wrong time from confirming itself.
    std::uint32_t createTime = parsed.integer(5);
    EXPECT_GE(createTime, creation.startTime);
    EXPECT_LE(createTime, creation.endTime);
    EXPECT_EQ(creation.file, concat({emptyAnswersHeader(createTime, 138 + 7, sum16(body)), body}));
  }
}

TEST(Creation, DescriptionsAreAskedAfterTheirTypeCallsForThem) {
  struct Case {
    std::string fileType;
    std::string compressionType;
    std::string extraPrompts;
    std::vector<std::uint16_t> descriptionItems;
  };
  // The type is kept in one byte, so -1 and 511 (0x1FF) both become 255 and ask for a description,
  // while 254 does not.
  const Case cases[] = {
      {"255", "", "File-Description: ", {36}},
      {"-1", "", "File-Description: ", {36}},
      {"511", "", "File-Description: ", {36}},
      {"254", "", "", {}},
      {"", "", "", {}},
      {"", "255", "Compression-Description: ", {37}},
      {"255", "255", "File-Description: Compression-Description: ", {36, 37}},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("data", bytesOf("x"));
    // Nine lines in all: the file type is the first answer, the compression type the fifth, and
    // the others are empty. Descriptions follow as lines ten and eleven, file before compression.
    std::string answers = one.fileType + "\n\n\n\n" + one.compressionType + "\n\n\n\n\n";
    for (std::uint16_t number : one.descriptionItems) {
      answers += "described by " + std::to_string(number) + "\n";
    }
    Creation creation = create(dir, "data", {.input = answers});
    EXPECT_EQ(creation.run.status, 0);
    EXPECT_EQ(creation.run.out, NINE_PROMPTS + one.extraPrompts) << one.fileType;
    CreatedFile parsed = parse(creation.file);
    // Each count is 0 or 1, so the sum also catches a description item that was not asked for.
    EXPECT_EQ(parsed.values.count(36) + parsed.values.count(37), one.descriptionItems.size());
    for (std::uint16_t number : one.descriptionItems) {
      EXPECT_EQ(parsed.values[number], bytesOf("described by " + std::to_string(number)));
    }
  }
}

// A Title line of any length takes one prompt; the item keeps the first 255 bytes.
std::string longTitle() {
  std::string title;
  for (int i = 0; i < 5000; ++i) {
    title += static_cast<char>('a' + i % 26);
  }
  return title;
}

TEST(Creation, AnswersAreFormedByTheirRowsType) {
  TempDir dir;
  dir.write("data", bytesOf("x"));
  std::string answers = "   +42xyz\nG4ABC\nALL\n-1\n300\nPB\n\n" + longTitle() + "\nletters\n";
  Creation creation = create(dir, "data", {.input = answers});
  EXPECT_EQ(creation.run.status, 0);
  EXPECT_EQ(creation.run.out, NINE_PROMPTS);
  CreatedFile parsed = parse(creation.file);
  const std::vector<std::uint16_t> expectedNumbers = {
      1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 32, 34, 35, 38};
  EXPECT_EQ(parsed.numbers, expectedNumbers); // an empty Bulletin-ID leaves item 33 out
  // Blanks and a plus sign before the digits are accepted, and what follows the digits is dropped.
  EXPECT_EQ(parsed.values[8], Bytes{42});
  EXPECT_EQ(parsed.values[16], bytesOf("G4ABC"));
  EXPECT_EQ(parsed.values[20], bytesOf("ALL"));
  EXPECT_EQ(parsed.values[24], Bytes{0xFF});
  // 300 does not fit one byte: 300 - 256 = 44.
  EXPECT_EQ(parsed.values[25], Bytes{44});
  // This item holds a single character, so only the first of "PB" stays.
  EXPECT_EQ(parsed.values[32], bytesOf("P"));
  EXPECT_EQ(parsed.values[34], bytesOf(longTitle().substr(0, 255)));
  EXPECT_EQ(parsed.values[35], bytesOf("letters"));
  EXPECT_EQ(parsed.values[38], bytesOf("data"));
  VekRun report = runVek({"-h", "out.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(report.err, "");
}

TEST(Creation, CreatedFileReadsBackThroughTheReport) {
  TempDir dir;
  fs::create_directory(dir.file("notes"));
  const Bytes body = bytesOf("73 de G4ABC\r\nQSL?\r\n");
  dir.write("notes/qst.txt", body);
  Creation creation = create(dir, "notes/qst.txt",
                             {.input = "0\nG4ABC\nALL\n1\n\nB\nQST42\nNet tonight\nnet, qst\n"});
  ASSERT_EQ(creation.run.status, 0);
  CreatedFile parsed = parse(creation.file);
  std::uint32_t createTime = parsed.integer(5);
  EXPECT_GE(createTime, creation.startTime);
  EXPECT_LE(createTime, creation.endTime);

  VekRun report = runVek({"out.pfh"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(report.status, 0);
  EXPECT_EQ(report.err, "");
  // Only Create-time and the Header-checksum depend on the clock.
  char clockLines[256];
  // Both checksums are printed in hexadecimal and in decimal, hence each value is passed twice.
  std::snprintf(clockLines, sizeof clockLines,
                "Create-time: %s\n"
                "Last-modified-time: not initialized\n"
                "SEU-flag: no Single Event Upsets\n"
                "File-type: 0x00 0\n"
                "Body-checksum: 0x%04x %u\n"
                "Header-checksum: 0x%04x %u\n",
                timeText(createTime).data(), sum16(body), sum16(body), parsed.integer(10),
                parsed.integer(10));
  // The header is 191 bytes and the body 19, together 210. The body was written with CR LF line
  // ends, but the report shows it with plain LF.
  EXPECT_EQ(report.out, "File-number: 0x00000000 0\n"
                        "File-name: \"        \"\n"
                        "File-ext: \"   \"\n"
                        "File-size: 0x000000d2 210\n" +
                            std::string(clockLines) +
                            "Body-offset: 0x00bf 191\n"
                            "Source: G4ABC\n"
                            "AX25-Uploader: \"      \"\n"
                            "Upload-time: not initialized\n"
                            "Download-count: 0x00 0\n"
                            "Destination: ALL\n"
                            "AX25-Downloader: \"      \"\n"
                            "Download-time: not initialized\n"
                            "Expire-time: not initialized\n"
                            "Priority: 0x01 1\n"
                            "Compression-type: not compressed\n"
                            "BBS-Message-Type: B\n"
                            "Bulletin-ID: QST42\n"
                            "Title: Net tonight\n"
                            "Keywords: net, qst\n"
                            "User-Filename: notes/qst.txt\n"
                            "\n"
                            "73 de G4ABC\n"
                            "QSL?\n");
}

TEST(Creation, BodyIsCopiedWhateverItsLength) {
  Bytes large;
  for (int i = 0; i < 200000; ++i) { // several read blocks
    // Adding i / 256 shifts the pattern from one run of 256 bytes to the next, so a neighbouring
    // piece copied twice or out of place would not compare equal.
    large.push_back(static_cast<unsigned char>(i * 7 + i / 256));
  }
  for (const Bytes& body : {Bytes{}, large}) {
    TempDir dir;
    dir.write("input", body);
    Creation creation = create(dir, "input", {.closedInput = true});
    EXPECT_EQ(creation.run.status, 0);
    CreatedFile parsed = parse(creation.file);
    EXPECT_EQ(parsed.body, body);
    EXPECT_EQ(parsed.integer(4), creation.file.size());
    EXPECT_EQ(parsed.integer(9), sum16(body));
    EXPECT_EQ(parsed.integer(11), parsed.headerLength);
    VekRun report = runVek({"-h", "out.pfh"}, {.workingDirectory = dir.path()});
    EXPECT_EQ(report.err, "");
  }
}

TEST(Creation, RefusalsLeaveTheFilesAlone) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  // The first four name one file by the same name, another path, a hard link and a symbolic link,
  // so comparing names alone would not pass. Trouble with the input gives status 2, with the
  // output 4.
  const Case cases[] = {
      {{"-a", "data", "data"}, 4, "data: input and output are the same file\n"},
      {{"-a", "data", "./data"}, 4, "./data: input and output are the same file\n"},
      {{"-a", "data", "hardlink"}, 4, "hardlink: input and output are the same file\n"},
      {{"-a", "data", "symlink"}, 4, "symlink: input and output are the same file\n"},
      {{"-a", "missing", "out"}, 2, "missing: No such file or directory\n"},
      {{"-a", "data", "nowhere/out"}, 4, "nowhere/out: No such file or directory\n"},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("data", bytesOf("precious"));
    fs::create_hard_link(dir.file("data"), dir.file("hardlink"));
    fs::create_symlink("data", dir.file("symlink"));
    fs::create_directory(dir.file("folder"));
    VekRun run = runVek(one.arguments, {.workingDirectory = dir.path(), .input = "1\n2\n"});
    EXPECT_EQ(run.status, one.status) << testing::PrintToString(one.arguments);
    // Answers were supplied, yet no prompt appears: each refusal comes before the first question.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, one.err);
    EXPECT_EQ(readFile(dir.file("data")), bytesOf("precious"));
    EXPECT_FALSE(fs::exists(dir.file("out")));
    EXPECT_TRUE(fs::is_empty(dir.file("folder")));
  }
}

TEST(Creation, WriteFailureIsWarnedAndFails) {
  // A small body fails only when the header is filled in; a large one during the copy.
  for (const Bytes& body : {bytesOf("x"), Bytes(200000, 'x')}) {
    TempDir dir;
    dir.write("data", body);
    VekRun run =
        runVek({"-a", "data", "/dev/full"}, {.workingDirectory = dir.path(), .closedInput = true});
    EXPECT_EQ(run.status, 6) << body.size();
    EXPECT_EQ(run.out, NINE_PROMPTS);
    EXPECT_EQ(run.err, "/dev/full: No space left on device\n"
                       "Warning: write error in /dev/full (disk full?)\n");
  }
}

TEST(Creation, FileBeyondA32BitSizeIsRefusedAndLeavesTheOutputAsItWas) {
  TempDir dir;
  // Sparse, so no disk space is used: with the 138-byte header it is one byte too long.
  fs::resize_file(dir.write("hello", {}), 0xFFFFFFFFull - 137);
  dir.write("out.pfh", bytesOf("an older file"));
  Creation creation = create(dir, "hello", {.closedInput = true});
  EXPECT_EQ(creation.run.status, 7);
  EXPECT_EQ(creation.run.out, ""); // known from the input's size, before the first prompt
  EXPECT_EQ(creation.run.err, "hello: too large for a Pacsat File Header\n");
  EXPECT_EQ(readFile(dir.file("out.pfh")), bytesOf("an older file"));
  EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"hello", "out.pfh"}));

  // One byte shorter it fits the shortest header, but not the one that a Title makes.
  fs::resize_file(dir.file("hello"), 0xFFFFFFFFull - 138);
  // The Title is the eighth answer. Its item adds 3 + 7 bytes, so the total is 10 above the 32-bit
  // limit, which can be known only after the prompts.
  creation = create(dir, "hello", {.input = "\n\n\n\n\n\n\nA title\n\n"});
  EXPECT_EQ(creation.run.status, 7);
  EXPECT_EQ(creation.run.out, NINE_PROMPTS);
  EXPECT_EQ(creation.run.err, "hello: too large for a Pacsat File Header\n");
  EXPECT_EQ(readFile(dir.file("out.pfh")), bytesOf("an older file"));
  EXPECT_EQ(fileNamesIn(dir.path()), (std::vector<std::string>{"hello", "out.pfh"}));
}

// Runs a shell script in dir with $VEK the tool, as a caller's shell would start it.
VekRun runShell(const TempDir& dir, const std::string& script) {
  std::string vek;
  // The emulator's words, up to the null pointer, go before the binary; with none, the command is
  // the binary alone.
  for (const char* const* word = VEK_EMULATOR_COMMAND; *word != nullptr; ++word) {
    vek += std::string(*word) + " ";
  }
  vek += VEK_BINARY;
  // $VEK stands unquoted in the scripts, so the shell splits it back into words. The shell itself
  // ends with the status of the last echo; the script's own travels in the file named status.
  std::string command = "cd '" + dir.path().string() + "' && VEK='" + vek + "' && { " + script +
                        "; } > stdout 2> stderr; echo $? > status";
  VekRun run;
  pid_t shell = fork();
  if (shell == 0) {
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit keeps the child from flushing the output buffers it
    // copied from the test process or running its exit handlers.
    _exit(127);
  }
  int shellStatus = 0;
  if (shell < 0 || waitpid(shell, &shellStatus, 0) != shell || shellStatus != 0) {
    return run;
  }
  // Each capture file is deleted once read, so that tests listing the folder afterwards see only
  // what the tool left.
  auto text = [&](const char* name) {
    Bytes bytes = readFile(dir.file(name));
    fs::remove(dir.file(name));
    return std::string(bytes.begin(), bytes.end());
  };
  run.status = std::stoi(text("status"));
  run.out = text("stdout");
  run.err = text("stderr");
  return run;
}

TEST(Creation, InputThatIsStandardInputIsRefusedBeforeTheFirstPrompt) {
  const std::string message = ": the input is standard input, which gives the answers\n";
  const std::string text = "Dear all,\nthe beacon is back.\n73\n";
  struct Case {
    std::string inputName;
    RunOptions options;
  };
  // The pipe and the plain file are different kinds of standard input, and the last two cases
  // reach the same one by different paths.
  const Case cases[] = {
      {"/dev/stdin", {.input = text, .inputThroughPipe = true}},
      {"/dev/stdin", {.input = text}},
      {"/proc/self/fd/0", {.input = text}},
  };
  for (const Case& one : cases) {
    TempDir dir;
    dir.write("out.pfh", bytesOf("an older file"));
    Creation creation = create(dir, one.inputName, one.options);
    EXPECT_EQ(creation.run.status, 2) << one.inputName;
    EXPECT_EQ(creation.run.out, "");
    EXPECT_EQ(creation.run.err, one.inputName + message);
    EXPECT_EQ(creation.file, bytesOf("an older file"));
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"out.pfh"});
  }

  // A file given by name and also with <.
  TempDir dir;
  dir.write("msg.txt", bytesOf(text));
  VekRun run = runShell(dir, "$VEK -a msg.txt new.pfh < msg.txt");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "msg.txt" + message);
  EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{"msg.txt"});
}

TEST(Creation, RunsOneAfterAnotherTakeTheirOwnLinesOfOneAnswersFile) {
  TempDir dir;
  dir.write("a.txt", bytesOf("first body"));
  dir.write("b.txt", bytesOf("second body"));
  // File-type 255 calls for a tenth answer in the first run.
  dir.write("answers", bytesOf("255\nG4KLX\nALL\n\n\n\n\nFirst\n\nAbout it\n"
                               "\nN0CALL\n\n\n\n\n\nSecond\nkeys\n"
                               "left over\n"));
  // The first run must consume ten lines, the second nine, and cat gets what remains. All three
  // share one file position, so a run that read ahead and kept the surplus would rob the next.
  VekRun run = runShell(dir, "{ $VEK -a a.txt o1; $VEK -a b.txt o2; cat; } < answers");
  // This is the status of cat, the last command in the group; a failed vek run would show in the
  // output and files checked below.
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, NINE_PROMPTS + "File-Description: " + NINE_PROMPTS + "left over\n");
  EXPECT_EQ(run.err, "");
  CreatedFile first = parse(readFile(dir.file("o1")));
  EXPECT_EQ(first.values[16], bytesOf("G4KLX"));
  EXPECT_EQ(first.values[34], bytesOf("First"));
  EXPECT_EQ(first.values[36], bytesOf("About it"));
  EXPECT_EQ(first.body, bytesOf("first body"));
  CreatedFile second = parse(readFile(dir.file("o2")));
  EXPECT_EQ(second.values[16], bytesOf("N0CALL"));
  EXPECT_EQ(second.values[34], bytesOf("Second"));
  EXPECT_EQ(second.values[35], bytesOf("keys"));
  EXPECT_EQ(second.body, bytesOf("second body"));
}

} // namespace
