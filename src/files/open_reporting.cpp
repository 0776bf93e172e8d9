#include "files/open_reporting.h"

#include "files/messages.h"

InputFile openInputReporting(const char* name, std::FILE* err, InputWait wait) {
  InputFile file = openInput(name, wait);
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

std::FILE* openOutputReporting(const InputFile& input, const char* name, const char* mode,
                               std::FILE* err) {
  if (isSameFile(input.descriptor(), name)) {
    reportSameFile(err, name);
    return nullptr;
  }
  std::FILE* output = std::fopen(name, mode);
  if (output == nullptr) {
    reportError(err, name);
  }
  return output;
}
