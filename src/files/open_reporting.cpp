#include "files/open_reporting.h"

#include <fcntl.h>

#include "files/messages.h"

InputFile openInputReporting(const char* name, std::FILE* err, InputWait wait) {
  InputFile file = openInput(name, wait);
  if (!file) {
    reportError(err, name);
  }
  return file;
}

bool refuseSameFile(const InputFile& input, const char* name, std::FILE* err) {
  if (!isSameFile(input.descriptor(), name)) {
    return false;
  }
  std::fprintf(err, "%s: input and output are the same file\n", name);
  return true;
}

OutputFile openOutputReporting(const InputFile& input, const char* name, int flags,
                               std::FILE* err) {
  if (refuseSameFile(input, name, err)) {
    return OutputFile();
  }
  OutputFile output(open(name, flags | O_CLOEXEC, 0666));
  if (!output.isOpen()) {
    reportError(err, name);
  }
  return output;
}
