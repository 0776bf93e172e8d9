/*
 * Runs the directory cleaning on memory streams and judges the outcome by working it out a second
 * way. cleanInMemory collects the headers and, only if that succeeds, writes the new contents.
 * cleaningProblem takes that run with its input and returns the first thing wrong. For a rewrite
 * it builds the expected bytes from headers it has read itself and cleans the result once more;
 * for a refusal it makes sure that the input cannot be read as whole headers.
 */
#include "support/cleaning_in_memory.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "cleaning/collect_directory.h"
#include "files/exit_status.h"
#include "pfh/catalogue.h"
#include "pfh/header.h"
#include "support/memory_stream.h"

namespace {

struct NumberedHeader {
  // Stays 0 when the header has no such item, so that header is dropped like one numbered 0.
  std::uint32_t fileNumber = 0;
  std::string bytes; // signature through terminator
};

// The headers of a directory file in file order, read with the header parser alone; none when
// one fails its checksum or lacks its end, or when anything but the end of the file (after a
// lone 0xAA at most) follows the last one.
std::optional<std::vector<NumberedHeader>> readHeaders(std::span<const unsigned char> directory) {
  std::vector<NumberedHeader> headers;
  // Each pass parses at start and then moves on by the length of the header found; the loop ends
  // only through a return.
  for (std::size_t start = 0;;) {
    pfh::Step step = pfh::parseHeader(directory.subspan(start));
    if (step.kind() == pfh::StepKind::EndOfFile) {
      return headers;
    }
    if (step.kind() != pfh::StepKind::Header || !step.header().passes()) {
      return std::nullopt;
    }
    NumberedHeader header;
    for (pfh::Item item : step.header()) {
      if (item.number == pfh::ID_FILE_NUMBER) {
        header.fileNumber = item.integer();
      }
    }
    std::span<const unsigned char> bytes = step.header().bytes();
    header.bytes.assign(bytes.begin(), bytes.end());
    headers.push_back(header);
    start += bytes.size();
  }
}

std::optional<std::string> rewriteProblem(std::span<const unsigned char> directory,
                                          const std::string& written, bool unchanged) {
  std::optional<std::vector<NumberedHeader>> read = readHeaders(directory);
  if (!read) {
    return "a file with a damaged header was rewritten";
  }
  // The cleaning by another way: a map keeps the last header of each number, in order.
  std::map<std::uint32_t, std::string> lastOfEachNumber;
  for (const NumberedHeader& header : *read) {
    // Headers numbered 2, 1, 2, 0 leave 1 and then the second 2. The keys are unsigned, so
    // 0x80000000 comes after 1.
    if (header.fileNumber != 0) {
      lastOfEachNumber[header.fileNumber] = header.bytes;
    }
  }
  std::string expected;
  for (const auto& [fileNumber, bytes] : lastOfEachNumber) {
    expected += bytes;
  }
  if (written != expected) {
    return "the new contents are not the last header of each number in order";
  }
  std::span<const unsigned char> writtenBytes = asBytes(written);
  // The flag must agree in both directions. This form of equal compares lengths too, so a lone
  // 0xAA after the last header already counts as a change.
  if (unchanged !=
      std::equal(writtenBytes.begin(), writtenBytes.end(), directory.begin(), directory.end())) {
    return "the file is left as it stands exactly when cleaning would not change its bytes";
  }
  std::optional<std::vector<NumberedHeader>> kept = readHeaders(asBytes(written));
  if (!kept) {
    return "a kept header fails its check";
  }
  for (std::size_t i = 0; i < kept->size(); ++i) {
    std::uint32_t fileNumber = (*kept)[i].fileNumber;
    // Strictly ascending, so a number that was kept twice is caught as well.
    if (fileNumber == 0 || (i > 0 && fileNumber <= (*kept)[i - 1].fileNumber)) {
      return "the kept headers are not in ascending order of nonzero numbers";
    }
  }
  // Runs the cleaning but not these checks again, so there is no recursion.
  InMemoryRun again = cleanInMemory(asBytes(written));
  if (again.status != STATUS_OK || again.written != written) {
    return "cleaning the new contents changes them";
  }
  return std::nullopt;
}

} // namespace

InMemoryRun cleanInMemory(std::span<const unsigned char> directory,
                          std::optional<std::size_t> failAfter) {
  MemorySource input(directory, failAfter);
  MemoryOutput out;
  MemoryOutput err;
  DirectoryCollection collection =
      collectDirectory(input, MEMORY_INPUT_NAME, {out.stream(), err.stream()}, directory.size());
  InMemoryRun run;
  run.status = collection.status;
  // The cleaning is used only after this status. On a refusal written stays unset, which
  // cleaningProblem relies on.
  if (collection.status == STATUS_OK) {
    run.unchanged = collection.cleaning->alreadyClean();
    MemoryOutput written;
    if (!writeCleaned(*collection.cleaning, written)) {
      run.status = STATUS_WRITE_FAILED;
    }
    // Set even when the writing failed, to whatever reached the stream by then.
    run.written = written.text();
  }
  run.out = out.text();
  run.err = err.text();
  return run;
}

const std::vector<std::string>& cleaningMessages() {
  // Built once, so the returned reference stays valid. The last pattern is the message of a read
  // that fails through failAfter.
  static const std::vector<std::string> messages = {
      std::string(MEMORY_INPUT_NAME) + ": no Pacsat File Header",
      std::string(MEMORY_INPUT_NAME) + ": incomplete Pacsat File Header",
      std::string("Warning: ") + MEMORY_INPUT_NAME + ": header checksum error (%x)",
      std::string(MEMORY_INPUT_NAME) + ": " + std::strerror(EIO),
  };
  return messages;
}

std::optional<std::string> cleaningProblem(std::span<const unsigned char> directory,
                                           const InMemoryRun& run) {
  if (!run.out.empty()) {
    return "the cleaning wrote to standard output";
  }
  if (run.status == STATUS_OK) {
    if (!run.err.empty()) {
      return "a rewrite with a message";
    }
    return rewriteProblem(directory, run.written.value_or(""), run.unchanged);
  }
  // A bad header is the only reason accepted for a refusal, and a refusal must not come with new
  // contents.
  if (run.status != STATUS_BAD_HEADER || run.written) {
    return "status " + std::to_string(run.status);
  }
  if (run.err.empty()) {
    return "a refusal without a message";
  }
  // Tests whether the headers could be read, not whether there are any: an empty list counts as
  // sound.
  if (readHeaders(directory)) {
    return "a sound file was refused";
  }
  return std::nullopt;
}
