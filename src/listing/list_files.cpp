#include <algorithm>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/open_reporting.h"
#include "listing/listing.h"
#include "listing/text_listing.h"

int listFiles(std::span<char* const> names) {
  Console console;
  console.terminal = isatty(fileno(console.out)) != 0;
  // A line per file, among the messages of files that fail: each goes out at once.
  TextListing listing(console, true);
  listing.heading();
  int failures = 0;
  for (const char* name : names) {
    // Not asked whether it is a directory: one call fewer for each of many files, and a
    // directory's first read fails with the same reason, reported as its open's would be.
    InputFile file =
        openInputReporting(name, console.err, InputWait::AsAReader, InputCheck::Unchecked);
    if (!file) {
      ++failures;
      continue;
    }
    pfh::Reader input(file);
    if (Listing run(listing); listFirstHeader(input, name, run) != STATUS_OK) {
      ++failures;
    }
  }
  // The caller sees only the status's low 8 bits, where 256 failures would read as success.
  return std::min(failures, STATUS_MOST_FAILURES);
}
