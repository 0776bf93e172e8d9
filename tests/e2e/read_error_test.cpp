// A read that fails part-way through an input, in every mode: the same run in process, on a
// memory source that fails after N bytes, and through the binary, whose reads of the file fail
// after N bytes.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "creation/create_file.h"
#include "files/exit_status.h"
#include "support/cleaning_in_memory.h"
#include "support/fixtures.h"
#include "support/listing_in_memory.h"
#include "support/listing_parts_cases.h"
#include "support/memory_stream.h"
#include "support/report_in_memory.h"
#include "support/run_vek.h"

namespace {

namespace fs = std::filesystem;

// The run in process and the binary must both give this one text, so the tests that use it write
// the input file on disk under MEMORY_INPUT_NAME as well.
const std::string FAILED = errorReport(MEMORY_INPUT_NAME, EIO);
// The points "at the block boundary" fail after exactly 65536 bytes, so an input used with them
// has to be longer than that.
constexpr std::size_t READ_BLOCK = std::size_t{64} * 1024;

// Lines of text, no carriage returns, so that the body shows as it stands; longer than a block.
Bytes bodyOfSeveralBlocks() {
  Bytes body;
  while (body.size() < READ_BLOCK + 5000) {
    Bytes line = bytesOf("line " + std::to_string(body.size()) + "\n");
    body.insert(body.end(), line.begin(), line.end());
  }
  return body;
}

// The count must not exceed the size of the bytes. Callers subtract the header length from a
// failure point, so that point must not lie before the end of the header: the unsigned difference
// would wrap round.
std::string textOf(const Bytes& bytes, std::size_t count) {
  return std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

IoFailure readFailure(const std::string& name, std::size_t after) {
  return {.call = "read", .pathPattern = "*/" + name, .after = after};
}

struct FailurePoint {
  std::string where;
  std::size_t after; // bytes read well before the failure
};

TEST(ReadErrors, TheReportStopsWhereTheReadFailsAndSaysSo) {
  const Bytes body = bodyOfSeveralBlocks();
  const Bytes file = fileWithBody(body);
  const std::size_t headerLength = file.size() - body.size();
  const FailurePoint points[] = {
      {"at the signature", 0},
      {"after a lone 0xAA", 1},
      {"inside the Body-checksum item, after the title", 10},
      {"in the body", headerLength + 100},
      {"at the block boundary", READ_BLOCK},
      // The read that would meet the end of the file fails instead.
      {"at the end of the body", file.size()},
  };
  for (const FailurePoint& point : points) {
    bool inBody = point.after >= headerLength;
    std::string header = point.after >= 6 ? "Title: T\n" : ""; // the title item is bytes 2 to 5
    std::string shown = inBody ? header + "\n" + textOf(body, point.after - headerLength) : header;
    InMemoryRun display = reportInMemory(file, {.suppress = true}, {}, point.after);
    EXPECT_EQ(display.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(display.out, shown) << point.where;
    EXPECT_EQ(display.err, FAILED) << point.where;
    InMemoryRun headerOnly =
        reportInMemory(file, {.suppress = true, .headerOnly = true}, {}, point.after);
    EXPECT_EQ(headerOnly.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(headerOnly.out, header) << point.where;
    EXPECT_EQ(headerOnly.err, FAILED) << point.where;
    InMemoryRun copy = reportInMemory(file, {.suppress = true}, {.copy = true}, point.after);
    EXPECT_EQ(copy.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(copy.out, header) << point.where;
    EXPECT_EQ(copy.err, FAILED) << point.where;
    // An output is made only for a header read in full.
    EXPECT_EQ(copy.written.has_value(), inBody) << point.where;

    TempDir dir;
    dir.write(MEMORY_INPUT_NAME, file);
    const Bytes older = bytesOf("an older file\n");
    dir.write(MEMORY_OUTPUT_NAME, older);
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"-s", MEMORY_INPUT_NAME}, {"-s", MEMORY_INPUT_NAME, MEMORY_OUTPUT_NAME}}) {
      VekRun run = runVek(arguments, {.workingDirectory = dir.path(),
                                      .ioFailure = readFailure(MEMORY_INPUT_NAME, point.after)});
      EXPECT_EQ(run.status, STATUS_READ_FAILED) << point.where;
      EXPECT_EQ(run.out, arguments.size() == 2 ? shown : header) << point.where;
      EXPECT_EQ(run.err, FAILED) << point.where;
    }
    // A copy cut short by a read error is not kept: the output holds what it held.
    EXPECT_EQ(readFile(dir.file(MEMORY_OUTPUT_NAME)), older) << point.where;
    EXPECT_EQ(fileNamesIn(dir.path()),
              (std::vector<std::string>{MEMORY_INPUT_NAME, MEMORY_OUTPUT_NAME}))
        << point.where;
  }
}

// The copy of a body of several MiB in a regular file is read ahead on a thread of its own: its
// bytes come whole and in order, and a read that fails there still stops the run where it fails.
TEST(ReadErrors, ABodyReadAheadStopsWhereTheReadFails) {
  Bytes body;
  while (body.size() < std::size_t{6} * 1024 * 1024) {
    Bytes line = bytesOf("line " + std::to_string(body.size()) + "\n");
    body.insert(body.end(), line.begin(), line.end());
  }
  const Bytes file = fileWithBody(body);
  const std::size_t headerLength = file.size() - body.size();
  const std::string header = "Title: T\n";
  // These points all lie behind the header, so the whole header is expected each time and the
  // subtraction of its length below cannot wrap round. The last point is one byte more than the
  // file holds, so the failure is never reached and the run has to succeed.
  const FailurePoint points[] = {
      {"in the first block", headerLength + 100},
      {"in a block read ahead", std::size_t{3} * 1024 * 1024 + 17},
      {"at the end of the body", file.size()},
      {"nowhere", file.size() + 1},
  };
  TempDir dir;
  dir.write(MEMORY_INPUT_NAME, file);
  const Bytes older = bytesOf("an older file\n");
  for (const FailurePoint& point : points) {
    // A point equal to the file size still fails: all bytes have arrived, but the read that would
    // find the end gives the error.
    bool fails = point.after <= file.size();
    std::string err = fails ? FAILED : "";
    int status = fails ? STATUS_READ_FAILED : STATUS_OK;
    // Written anew for each point, so the check of the output does not depend on what the copy
    // before it left.
    dir.write(MEMORY_OUTPUT_NAME, older);
    RunOptions options{.workingDirectory = dir.path(),
                       .ioFailure = readFailure(MEMORY_INPUT_NAME, point.after)};
    VekRun display = runVek({"-s", MEMORY_INPUT_NAME}, options);
    EXPECT_EQ(display.status, status) << point.where;
    // Without the minimum the point "nowhere" would ask textOf for one byte more than the body
    // has.
    EXPECT_EQ(display.out,
              header + "\n" + textOf(body, std::min(point.after, file.size()) - headerLength))
        << point.where;
    EXPECT_EQ(display.err, err) << point.where;
    VekRun headerOnly = runVek({"-s", "-h", MEMORY_INPUT_NAME}, options);
    EXPECT_EQ(headerOnly.status, status) << point.where;
    EXPECT_EQ(headerOnly.out, header) << point.where;
    EXPECT_EQ(headerOnly.err, err) << point.where;
    VekRun copy = runVek({"-s", MEMORY_INPUT_NAME, MEMORY_OUTPUT_NAME}, options);
    EXPECT_EQ(copy.status, status) << point.where;
    EXPECT_EQ(copy.out, header) << point.where;
    EXPECT_EQ(copy.err, err) << point.where;
    // A copy cut short is not kept; a whole one is the body byte for byte.
    EXPECT_EQ(readFile(dir.file(MEMORY_OUTPUT_NAME)), fails ? older : body) << point.where;
    EXPECT_EQ(fileNamesIn(dir.path()),
              (std::vector<std::string>{MEMORY_INPUT_NAME, MEMORY_OUTPUT_NAME}))
        << point.where;
  }
}

TEST(ReadErrors, TheFileListingCountsTheFileAsFailedAndGoesOn) {
  const Bytes file = fileWithBody(bodyOfSeveralBlocks());
  const std::string line = "00000000 00      0" + std::string(23, ' ') + "???\?/???? T\n";
  const std::pair<FailurePoint, bool> cases[] = {
      {{"at the signature", 0}, false},
      {{"inside an item", 10}, false},
      // The listing reads no further than the header.
      {{"in the body", 100}, true},
      {{"at the block boundary", READ_BLOCK}, true},
  };
  for (const auto& [point, listed] : cases) {
    InMemoryRun run = listFileInMemory(file, point.after);
    EXPECT_EQ(run.status, listed ? 0 : 1) << point.where;
    EXPECT_EQ(run.out, LIST_HEADING + (listed ? line : "")) << point.where;
    EXPECT_EQ(run.err, listed ? "" : FAILED) << point.where;

    TempDir dir;
    dir.write(MEMORY_INPUT_NAME, file);
    dir.write("good.pfh", file);
    VekRun binary = runVek(
        {"-t", MEMORY_INPUT_NAME, "good.pfh"},
        {.workingDirectory = dir.path(), .ioFailure = readFailure(MEMORY_INPUT_NAME, point.after)});
    EXPECT_EQ(binary.status, listed ? 0 : 1) << point.where;
    EXPECT_EQ(binary.out, LIST_HEADING + (listed ? line : "") + line) << point.where;
    EXPECT_EQ(binary.err, listed ? "" : FAILED) << point.where;
  }
}

TEST(ReadErrors, TheDirectoryModesStopWithoutTheirResult) {
  // Headers of one length, more of them than a block holds.
  Bytes directory;
  std::vector<Bytes> headers;
  while (directory.size() < READ_BLOCK + 3000) {
    // The numbers fall from 100000 by one for each header, so no two headers are the same and a
    // listing that skips or repeats one differs.
    headers.push_back(numbered(static_cast<std::uint32_t>(100000 - headers.size()), "a title"));
    directory.insert(directory.end(), headers.back().begin(), headers.back().end());
  }
  // One length for all headers lets the points be given as multiples of it, and lets a division
  // find how many headers were complete.
  const std::size_t length = headers[0].size();
  const FailurePoint points[] = {
      {"at the first signature", 0},
      {"inside the third header", 2 * length + 7},
      {"between two headers", 5 * length},
      {"at the block boundary", READ_BLOCK},
      {"at the end of the file", directory.size()},
  };
  for (const FailurePoint& point : points) {
    // The headers read in full before the failure are listed, and nothing after them.
    Bytes before(directory.begin(),
                 directory.begin() + static_cast<std::ptrdiff_t>(point.after / length * length));
    // The expected text is the listing of that shorter directory read without a failure, so a
    // failed run must show the same heading and lines as a good run over the complete headers.
    std::string listedBefore = listDirectoryInMemory(before).out;

    InMemoryRun listing = listDirectoryInMemory(directory, point.after);
    EXPECT_EQ(listing.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(listing.out, listedBefore) << point.where;
    EXPECT_EQ(listing.err, FAILED) << point.where;
    InMemoryRun cleaning = cleanInMemory(directory, point.after);
    EXPECT_EQ(cleaning.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(cleaning.err, FAILED) << point.where;
    // A directory cleaned from a part of its headers would lose the rest, so nothing may be
    // written at all.
    EXPECT_FALSE(cleaning.written) << point.where;

    TempDir dir;
    dir.write(MEMORY_INPUT_NAME, directory);
    RunOptions options = {.workingDirectory = dir.path(),
                          .ioFailure = readFailure(MEMORY_INPUT_NAME, point.after)};
    VekRun listed = runVek({"-d", MEMORY_INPUT_NAME}, options);
    EXPECT_EQ(listed.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(listed.out, listedBefore) << point.where;
    EXPECT_EQ(listed.err, FAILED) << point.where;
    VekRun cleaned = runVek({"-c", MEMORY_INPUT_NAME}, options);
    EXPECT_EQ(cleaned.status, STATUS_READ_FAILED) << point.where;
    EXPECT_EQ(cleaned.out, "") << point.where;
    EXPECT_EQ(cleaned.err, FAILED) << point.where;
    // The cleaning is given no output name, so it is the directory file itself that has to come
    // through unchanged, with no other file beside it.
    EXPECT_EQ(readFile(dir.file(MEMORY_INPUT_NAME)), directory) << point.where;
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{MEMORY_INPUT_NAME});
  }
}

struct Creation {
  // Stays at -1 until createPacsatFile has returned its status.
  int status = -1;
  std::string out;
  std::string err;
};

// The creation in process, into memory, with the input or the answers failing.
Creation createInMemory(const Bytes& input, std::optional<std::size_t> inputFailAfter,
                        const std::string& answers, std::optional<std::size_t> answersFailAfter) {
  // An empty fail point gives a source that does not fail, so a case can make the input fail, or
  // the answers, and leave the other whole.
  MemoryInput body(input, inputFailAfter);
  MemoryInput answerInput(asBytes(answers), answersFailAfter);
  AnswerSource answerLines(answerInput.reader());
  MemoryOutput out;
  MemoryOutput err;
  // What is written here is not handed back. Whether a failed creation leaves an output file is
  // checked with the binary, in a real folder.
  MemoryOutput output;
  Creation created;
  created.status =
      createPacsatFile({answerLines, body.reader(), output, MEMORY_INPUT_NAME, "new.pfh"}, 0,
                       {out.stream(), err.stream()});
  created.out = out.text();
  created.err = err.text();
  return created;
}

TEST(ReadErrors, ACreationWhoseInputOrAnswersFailLeavesNoOutput) {
  const Bytes input = bodyOfSeveralBlocks();
  const std::string answers = "0\nN0CALL\nALL\n1\n\nB\n\nTitle\nwords\n";
  const std::string standardInputFailed = errorReport("standard input", EIO);
  struct Case {
    std::string where;
    std::optional<std::size_t> inputFailAfter;
    std::optional<std::size_t> answersFailAfter;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"the input's first read", 0, {}, NINE_PROMPTS, FAILED},
      {"the input in its first block", 100, {}, NINE_PROMPTS, FAILED},
      {"the input at the block boundary", READ_BLOCK, {}, NINE_PROMPTS, FAILED},
      {"the input at its end", input.size(), {}, NINE_PROMPTS, FAILED},
      {"the first answer", {}, 0, "File-type: ", standardInputFailed},
      {"the answers after two lines",
       {},
       9,
       "File-type: Source: Destination: ",
       standardInputFailed},
  };
  for (const Case& one : cases) {
    Creation created = createInMemory(input, one.inputFailAfter, answers, one.answersFailAfter);
    EXPECT_EQ(created.status, STATUS_READ_FAILED) << one.where;
    EXPECT_EQ(created.out, one.out) << one.where;
    EXPECT_EQ(created.err, one.err) << one.where;

    TempDir dir;
    dir.write(MEMORY_INPUT_NAME, input);
    IoFailure failure = one.inputFailAfter ? readFailure(MEMORY_INPUT_NAME, *one.inputFailAfter)
                                           : readFailure("stdin", *one.answersFailAfter);
    VekRun run = runVek({"-a", MEMORY_INPUT_NAME, "new.pfh"},
                        {.workingDirectory = dir.path(), .input = answers, .ioFailure = failure});
    EXPECT_EQ(run.status, STATUS_READ_FAILED) << one.where;
    EXPECT_EQ(run.out, one.out) << one.where;
    EXPECT_EQ(run.err, one.err) << one.where;
    EXPECT_EQ(fileNamesIn(dir.path()), std::vector<std::string>{MEMORY_INPUT_NAME}) << one.where;
  }
}

// A directory file large enough to be listed on several threads, its reads failing in the first
// block, at block edges of later batches and in the last batch: what was read is listed as one
// thread lists it, then the failure. Among its headers, false signatures and damaged ones.
TEST(ReadErrors, ALargeDirectoryListingStopsAtTheFailureAsOneThreadDoes) {
  Bytes directory = largeDirectoryFile();
  constexpr std::size_t BLOCK = LISTING_BLOCK;
  TempDir dir;
  dir.write(MEMORY_INPUT_NAME, directory);
  for (std::size_t after : {std::size_t{1000}, 16 * BLOCK - 1, 16 * BLOCK, 21 * BLOCK + 7,
                            40 * BLOCK, 70 * BLOCK + 3, 300 * BLOCK + 1, directory.size() - 10}) {
    InMemoryRun expected = listDirectoryInMemory(directory, after);
    VekRun listed =
        runVek({"-d", MEMORY_INPUT_NAME}, {.workingDirectory = dir.path(),
                                           .ioFailure = readFailure(MEMORY_INPUT_NAME, after)});
    EXPECT_EQ(listed.status, STATUS_READ_FAILED) << after;
    EXPECT_EQ(expected.status, STATUS_READ_FAILED) << after;
    EXPECT_TRUE(listed.out == expected.out) << after;
    EXPECT_EQ(listed.err, expected.err) << after;
  }
}

} // namespace
