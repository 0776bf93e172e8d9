/*
 * Words the report's messages and opens files so that a failure is reported where it happens. The
 * callers choose the stream, and the two opening functions return null once a message is written.
 */
#include "report/messages.h"

#include <cerrno>
#include <cstring>

void reportError(std::FILE* err, const char* name) {
  // Reads errno before another library call can change it, so call this straight after the
  // failure.
  const char* message = std::strerror(errno);
  std::fprintf(err, "%s: %s\n", name, message);
}

void reportNoHeader(std::FILE* err, const char* name) {
  std::fprintf(err, "%s: no Pacsat File Header\n", name);
}

void warnHeaderChecksum(std::FILE* err, const char* name, std::uint16_t headerSum) {
  std::fprintf(err, "Warning: %s: header checksum error (%04x)\n", name, headerSum);
}

void warnWriteError(std::FILE* err, const char* name) {
  std::fprintf(err, "Warning: write error in %s (disk full?)\n", name);
}

InputFile openInputReporting(const char* name, std::FILE* err) {
  InputFile file = openInput(name);
  if (!file) {
    reportError(err, name);
  }
  return file;
}

namespace {

void reportSameFile(std::FILE* err, const char* outputName) {
  std::fprintf(err, "%s: input and output are the same file\n", outputName);
}

} // namespace

std::FILE* openOutputReporting(std::FILE* input, const char* name, const char* mode,
                               std::FILE* err) {
  if (isSameFile(input, name)) {
    // No system call need have failed here, so errno says nothing useful and the message is fixed
    // text.
    reportSameFile(err, name);
    return nullptr;
  }
  std::FILE* output = std::fopen(name, mode);
  if (output == nullptr) {
    reportError(err, name);
  }
  return output;
}
