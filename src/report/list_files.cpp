/*
 * Prints one heading, then lists the named files in order through a shared Listing, counting those
 * that fail.
 */
#include "header/input_file.h"
#include "main/modes.h"
#include "report/list_header.h"
#include "report/messages.h"

int listFiles(std::span<char* const> names) {
  Console console;
  printListHeading(console.out);
  Listing listing;
  int failures = 0;
  for (const char* name : names) {
    InputFile file = openInputReporting(name, console.err);
    if (!file) {
      // The remaining names are still tried: one bad name in three returns 1.
      ++failures;
      continue;
    }
    ByteReader input(file.get());
    if (!listFileHeader(input, name, listing, console)) {
      ++failures;
    }
  }
  return failures;
}
