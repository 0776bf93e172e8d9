// Pipes and FIFOs as inputs: read as streams, with the same results as the file.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "support/fixtures.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

// Longer than a read block and than a pipe holds, with line ends split across the pieces.
Bytes crLfBody() {
  Bytes body;
  for (int line = 0; body.size() < 150000; ++line) {
    Bytes text = bytesOf("line " + std::to_string(line) + "\r\n");
    body.insert(body.end(), text.begin(), text.end());
  }
  return body;
}

Bytes directoryOf(int count) {
  Bytes directory;
  for (int number = count; number > 0; --number) {
    Bytes one = numbered(static_cast<std::uint32_t>(number), "title " + std::to_string(number));
    directory.insert(directory.end(), one.begin(), one.end());
  }
  return directory;
}

struct StreamCase {
  std::vector<std::string> arguments; // "IN" stands for the input's name
  Bytes input;
};

std::vector<std::string> withInput(std::vector<std::string> arguments, const std::string& name) {
  for (std::string& argument : arguments) {
    if (argument == "IN") {
      argument = name;
    }
  }
  return arguments;
}

std::vector<StreamCase> streamCases() {
  Bytes file = fileWithBody(crLfBody());
  return {
      {{"IN"}, file},
      {{"-s", "-7", "IN", "out"}, file},
      {{"-t", "IN"}, file},
      {{"-d", "IN"}, directoryOf(5000)},
  };
}

TEST(StreamInput, APipeOnStandardInputGivesWhatTheFileGives) {
  for (const StreamCase& one : streamCases()) {
    TempDir fromFile;
    fromFile.write("in", one.input);
    VekRun expected = runVek(withInput(one.arguments, "in"), {.workingDirectory = fromFile.path()});
    TempDir fromPipe;
    VekRun piped = runVek(withInput(one.arguments, "/dev/stdin"),
                          {.workingDirectory = fromPipe.path(),
                           .input = std::string(one.input.begin(), one.input.end()),
                           .inputThroughPipe = true,
                           .timeLimit = 20});
    std::string arguments = testing::PrintToString(one.arguments);
    EXPECT_EQ(piped.status, expected.status) << arguments;
    EXPECT_EQ(piped.out, expected.out) << arguments;
    EXPECT_EQ(piped.err, "") << arguments;
    if (fs::exists(fromFile.file("out"))) {
      EXPECT_EQ(readFile(fromPipe.file("out")), readFile(fromFile.file("out")));
    }
  }
}

TEST(StreamInput, AFifoWhoseWriterComesLaterIsWaitedForAndRead) {
  // The file listing stops reading after the header; the writer's later writes then fail.
  std::signal(SIGPIPE, SIG_IGN);
  for (const StreamCase& one : streamCases()) {
    TempDir dir;
    dir.write("in", one.input);
    VekRun expected = runVek(withInput(one.arguments, "in"), {.workingDirectory = dir.path()});
    fs::remove(dir.file("out"));
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    // The writer opens the FIFO only after vek has had time to open it and wait.
    std::thread writer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      int descriptor = open(dir.file("fifo").c_str(), O_WRONLY);
      ASSERT_GE(descriptor, 0);
      for (std::size_t at = 0; at < one.input.size();) {
        ssize_t written = write(descriptor, one.input.data() + at, one.input.size() - at);
        if (written <= 0) {
          break;
        }
        at += static_cast<std::size_t>(written);
      }
      close(descriptor);
    });
    VekRun fromFifo =
        runVek(withInput(one.arguments, "fifo"),
               {.workingDirectory = dir.path(), .closedInput = true, .timeLimit = 20});
    writer.join();
    std::string arguments = testing::PrintToString(one.arguments);
    EXPECT_EQ(fromFifo.status, expected.status) << arguments;
    EXPECT_EQ(fromFifo.out, expected.out) << arguments;
    EXPECT_EQ(fromFifo.err, "") << arguments;
  }
}

TEST(StreamInput, ACreationTakesItsInputFromAPipe) {
  Bytes body = crLfBody();
  TempDir dir;
  dir.write("in", body);
  const std::string answers = "0\nN0CALL\nALL\n1\n\nB\n\nTitle\nwords\n";
  // The answers take standard input, so the input comes through a FIFO.
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::thread writer([&] {
    int descriptor = open(dir.file("fifo").c_str(), O_WRONLY);
    ASSERT_GE(descriptor, 0);
    EXPECT_EQ(write(descriptor, body.data(), body.size()), static_cast<ssize_t>(body.size()));
    close(descriptor);
  });
  VekRun run = runVek({"-a", "fifo", "new.pfh"},
                      {.workingDirectory = dir.path(), .input = answers, .timeLimit = 20});
  writer.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, NINE_PROMPTS);
  EXPECT_EQ(run.err, "");
  VekRun copied = runVek({"new.pfh", "copy"}, {.workingDirectory = dir.path()});
  EXPECT_EQ(copied.status, 0);
  EXPECT_EQ(copied.err, ""); // both checksums agree with the body that came through the FIFO
  EXPECT_EQ(readFile(dir.file("copy")), body);
}

} // namespace
