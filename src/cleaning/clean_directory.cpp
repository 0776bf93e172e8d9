#include <cstdint>
#include <sys/stat.h>

#include "cleaning/clean_directory.h"
#include "cleaning/collect_directory.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/open_reporting.h"
#include "files/replace_file.h"

namespace {

// The size of a regular file, else 0; also 0 for one larger than memory can hold on a 32-bit
// machine, which then runs out of memory as it is collected instead of reserving a cut size.
std::size_t sizeOf(std::FILE* stream) {
  struct stat status {};
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode) ||
      static_cast<std::uintmax_t>(status.st_size) > SIZE_MAX) {
    return 0;
  }
  return static_cast<std::size_t>(status.st_size);
}

} // namespace

int cleanDirectory(const char* directoryName) {
  Console console;
  InputFile inputStream = openInputReporting(directoryName, console.err);
  if (!inputStream) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  ByteReader input(inputStream.get());
  DirectoryCollection collection =
      collectDirectory(input, directoryName, console, sizeOf(inputStream.get()));
  if (collection.status != STATUS_OK) {
    return collection.status;
  }
  inputStream.reset();
  return replaceFile(
      directoryName, [&](std::FILE* out) { return collection.headers.writeTo(out); }, console.err);
}
