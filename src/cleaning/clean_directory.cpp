#include "cleaning/clean_directory.h"
#include "cleaning/collect_directory.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/replace_file.h"

int cleanDirectory(const char* directoryName) {
  Console console;
  // Only a regular file can be replaced; the open of a FIFO must not wait for a writer first.
  InputFile inputFile = openInputReporting(directoryName, console.err, InputWait::NotAtAll);
  if (!inputFile) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (!inputFile.isRegular()) {
    reportNotRegular(console.err, directoryName);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  ByteReader input(inputFile);
  DirectoryCollection collection =
      collectDirectory(input, directoryName, console, inputFile.knownSize().value_or(0));
  if (collection.status != STATUS_OK) {
    return collection.status;
  }
  inputFile.close();
  return replaceFile(
      directoryName, [&](std::FILE* out) { return collection.headers.writeTo(out); }, console.err);
}
