// The directory cleaning (-c) on any bytes: a refusal with its message, or new contents that are
// the cleaning of the file and list without a warning.
#include <cstdint>
#include <cstdio>

#include <vector>

#include "files/exit_status.h"
#include "header/header_walker.h"
#include "header/item_catalogue.h"
#include "require.h"
#include "support/cleaning_in_memory.h"
#include "support/listing_in_memory.h"

namespace {

// How each header ended, its File-number, its sums and where the reader stood, header after
// header, taken in whole steps or item by item.
std::vector<std::uint64_t> walkOf(std::span<const std::uint8_t> data, bool whole) {
  std::vector<unsigned char> bytes(data.begin(), data.end());
  ByteReader input{std::span<unsigned char>(bytes)};
  HeaderWalker walker(input);
  std::vector<std::uint64_t> seen;
  for (HeaderStep end = HeaderStep::Whole; end == HeaderStep::Whole;) {
    std::uint32_t fileNumber = 0;
    if (whole) {
      end = walker.wholeHeader(ID_FILE_NUMBER, fileNumber);
    } else {
      for (end = walker.next(); end == HeaderStep::Item; end = walker.next()) {
        if (walker.item().number == ID_FILE_NUMBER) {
          fileNumber = walker.item().integer;
        }
      }
    }
    const HeaderReading& reading = walker.reading();
    seen.insert(seen.end(),
                {static_cast<std::uint64_t>(end), fileNumber, reading.headerSum,
                 reading.expectedHeaderSum, reading.sawHeaderChecksum,
                 reading.expectedBodySum.value, reading.expectedBodySum.seen, input.position()});
  }
  return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> directory(data, size);
  require(walkOf(directory, true) == walkOf(directory, false),
          "a whole-header step differs from the item-by-item walk");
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
