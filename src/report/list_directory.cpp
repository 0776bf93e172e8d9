/*
 * Opens one file, reporting a failure to do so, and returns what listDirectoryHeaders makes of its
 * contents.
 */
#include "header/input_file.h"
#include "main/modes.h"
#include "report/list_header.h"
#include "report/messages.h"

int listDirectory(const char* directoryName) {
  Console console;
  InputFile file = openInputReporting(directoryName, console.err);
  if (!file) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  ByteReader input(file.get());
  return listDirectoryHeaders(input, directoryName, console);
}
