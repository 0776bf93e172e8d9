/*
 * Lists a directory file's headers on the console: it opens the file, puts out the heading, then
 * runs either on several threads or through one Reader.
 */
#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/open_reporting.h"
#include "listing/listing.h"
#include "listing/listing_in_parts.h"
#include "listing/text_listing.h"

int listDirectory(const char* directoryName) {
  Console console;
  console.terminal = isatty(fileno(console.out)) != 0;
  // Opened before the heading, so that a file that cannot be opened prints none.
  InputFile file = openInputReporting(directoryName, console.err);
  if (!file) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  TextListing listing(console, false);
  listing.heading();
  Listing run(listing);
  if (unsigned threads = threadsForListing(file, listing); threads > 1) {
    return listInParts(file, directoryName, run, threads);
  }
  pfh::Reader input(file);
  return listRemainingHeaders(input, directoryName, run);
}
