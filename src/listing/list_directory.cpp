/*
 * Opens one directory file and lists its headers through a Reader, returning
 * STATUS_CANNOT_OPEN_INPUT before any heading is printed when the open yields no file.
 */
#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/open_reporting.h"
#include "listing/list_header.h"
#include "listing/listing.h"

int listDirectory(const char* directoryName) {
  Console console;
  console.terminal = isatty(fileno(console.out)) != 0;
  InputFile file = openInputReporting(directoryName, console.err);
  if (!file) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  pfh::Reader input(file);
  return listDirectoryHeaders(input, directoryName, console);
}
