// The directory cleaning (-c) on any bytes: a refusal with its message, or new contents that are
// the cleaning of the file and list without a warning.
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include <vector>

#include "files/exit_status.h"
#include "pfh/header.h"
#include "pfh/reader.h"
#include "require.h"
#include "support/cleaning_in_memory.h"
#include "support/listing_in_memory.h"
#include "support/memory_source.h"

namespace {

// How each header ended, its File-number, its sums and where the next one starts, header after
// header: parsed in place, or read by a reader whose reads hand out at most blockSize bytes.
std::vector<std::uint64_t> walkOf(std::span<const std::uint8_t> data, std::size_t blockSize) {
  MemorySource source(data, std::nullopt, EIO, blockSize);
  pfh::Reader reader(source);
  std::vector<std::uint64_t> seen;
  std::size_t start = 0;
  for (pfh::StepKind end = pfh::StepKind::Header; end == pfh::StepKind::Header;) {
    pfh::Step step = blockSize == 0 ? pfh::parseHeader(data.subspan(start)) : reader.next();
    end = step.kind();
    start += step.header().length();
    const pfh::HeaderView& header = step.header();
    seen.insert(seen.end(), {static_cast<std::uint64_t>(end), header.fileNumber().value_or(0),
                             header.fileNumber().has_value(), header.computedSum(),
                             header.expectedSum().value_or(0), header.expectedSum().has_value(),
                             header.bodyChecksum().value_or(0), header.bodyChecksum().has_value(),
                             header.length()});
  }
  return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> directory(data, size);
  std::vector<std::uint64_t> parsed = walkOf(directory, 0);
  for (std::size_t blockSize : {1, 2, 3, 17, 4096}) {
    require(walkOf(directory, blockSize) == parsed, "the reader differs from the parse in place");
  }
  InMemoryRun run = cleanInMemory(directory);
  require(!unexpectedLine(run.err, cleaningMessages()), "an undocumented message");
  std::optional<std::string> problem = cleaningProblem(directory, run);
  require(!problem, problem.value_or("").c_str());
  if (run.status == STATUS_OK) {
    // What the cleaning takes, and what it writes, the directory listing takes without a warning.
    for (std::span<const unsigned char> file : {directory, asBytes(*run.written)}) {
      InMemoryRun listing = listDirectoryInMemory(file);
      require(listing.status == STATUS_OK && listing.err.empty(), "a cleaned file lists badly");
    }
  }
  return 0;
}
