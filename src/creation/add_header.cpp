#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "creation/add_header.h"
#include "creation/answer_input.h"
#include "creation/create_file.h"
#include "creation/input_refusal.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/replace_file.h"

namespace {

// Asks for the header on the console and writes it to output, then the input's bytes. An input
// that cannot become the body is refused first, once the output is known to be usable.
int create(InputFile& input, ByteSink& output, const char* inputName, const char* outputName,
           Console console) {
  if (int status = refuseUnsuitableInput(input, inputName, console); status != STATUS_OK) {
    return status;
  }
  // Header times are unsigned 32-bit seconds, which reach 2106.
  auto createTime = static_cast<std::uint32_t>(std::time(nullptr));
  AnswerInput answers;
  pfh::Reader body(input);
  return createPacsatFile({answers.answers(), body, output, inputName, outputName}, createTime,
                          console);
}

// An output that is not a regular file (/dev/null, say) cannot be replaced and is written as it
// stands.
int createIntoDevice(InputFile& input, const char* inputName, const char* outputName,
                     Console console) {
  OutputFile output = openOutputReporting(input, outputName, O_RDWR, console.err);
  if (!output.isOpen()) {
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // The header is completed by going back over it, which a pipe cannot do; a FIFO that nobody
  // reads would also stop the body copy for ever once it is full.
  if (lseek(output.descriptor(), 0, SEEK_CUR) < 0) {
    reportError(console.err, outputName);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  int status = create(input, output, inputName, outputName, console);
  if (!output.close() && status == STATUS_OK) {
    reportError(console.err, outputName);
    warnWriteError(console.err, outputName);
    status = STATUS_WRITE_FAILED;
  }
  return status;
}

// A regular output is written beside its name and takes the name only when whole, so that a
// refusal, a failure or an interruption leaves it as it was.
int createReplacing(InputFile& input, const char* inputName, const char* outputName,
                    Console console) {
  SafeReplacement replacement;
  // Made before the first prompt, so that a folder that cannot take it is known before anyone
  // answers.
  if (int status = prepareOutputReplacement(input, outputName, replacement, console.err);
      status != STATUS_OK) {
    return status;
  }
  int status = create(input, replacement.output(), inputName, outputName, console);
  if (status != STATUS_OK) {
    return status;
  }
  status = replacement.commit(console.err);
  if (status != STATUS_OK) {
    warnWriteError(console.err, outputName);
  }
  return status;
}

} // namespace

int addHeader(const char* inputName, const char* outputName) {
  Console console;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (namesDevice(outputName)) {
    return createIntoDevice(input, inputName, outputName, console);
  }
  return createReplacing(input, inputName, outputName, console);
}
