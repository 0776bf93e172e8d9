#include <cstdio>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

#include "creation/add_header.h"
#include "creation/create_file.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"

namespace {

// Only a regular file that still stands under the name is removed: a device named as the output
// (/dev/null, say) must never be unlinked.
void removeOutput(std::FILE* output, const char* outputName) {
  struct stat status {};
  if (fstat(fileno(output), &status) == 0 && S_ISREG(status.st_mode) &&
      isSameFile(fileno(output), outputName)) {
    std::remove(outputName);
  }
}

} // namespace

int addHeader(const char* inputName, const char* outputName) {
  Console console;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  std::FILE* output = openOutputReporting(input, outputName, "w+b", console.err);
  if (output == nullptr) {
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // The header is completed by going back over it, which a pipe cannot do; a FIFO that nobody
  // reads would also stop the body copy for ever once it is full.
  if (lseek(fileno(output), 0, SEEK_CUR) < 0) {
    reportError(console.err, outputName);
    std::fclose(output);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // Header times are unsigned 32-bit seconds, which reach 2106.
  auto createTime = static_cast<std::uint32_t>(std::time(nullptr));
  DescriptorSource answerSource(STDIN_FILENO);
  ByteReader answers(answerSource);
  ByteReader body(input);
  int status =
      createPacsatFile({answers, body, output, inputName, outputName}, createTime, console);
  if (status == STATUS_TOO_LARGE || status == STATUS_READ_FAILED) {
    removeOutput(output, outputName);
    std::fclose(output);
    return status;
  }
  if (std::fclose(output) != 0 && status == STATUS_OK) {
    warnWriteError(console.err, outputName);
    status = STATUS_WRITE_FAILED;
  }
  return status;
}
