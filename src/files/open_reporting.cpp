#include "files/open_reporting.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "files/exit_status.h"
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

bool namesDevice(const char* name) {
  struct stat existing {};
  return stat(name, &existing) == 0 && !S_ISREG(existing.st_mode);
}

int prepareOutputReplacement(const InputFile& input, const char* name, SafeReplacement& replacement,
                             std::FILE* err) {
  if (refuseSameFile(input, name, err)) {
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  if (int status = replacement.prepare(name, err); status != STATUS_OK) {
    return status;
  }
  if (replacement.existing() && !replacement.takePermissions(*replacement.existing())) {
    reportError(err, name);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  return STATUS_OK;
}
