// The directory cleaning (-c) on any bytes: a refusal with its message, or new contents that are
// the cleaning of the file and list without a warning.
#include <cstdint>
#include <cstdio>

#include "files/exit_status.h"
#include "require.h"
#include "support/cleaning_in_memory.h"
#include "support/listing_in_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const unsigned char> directory(data, size);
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
