#include <cstdio>
#include <ctime>
#include <unistd.h>

#include "creation/add_header.h"
#include "creation/answer_input.h"
#include "creation/create_file.h"
#include "creation/input_refusal.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/output_report.h"
#include "files/output_target.h"

namespace {

// Asks for the header on the console and writes it to output, then the input's bytes. An input
// that cannot become the body is refused first, once the output is known to be usable.
int create(InputFile& input, ByteSink& output, const char* inputName, const char* outputName,
           Console console) {
  if (int status = refuseUnsuitableInput(input, inputName, outputName, console);
      status != STATUS_OK) {
    return status;
  }
  // Header times are unsigned 32-bit seconds, which reach 2106.
  auto createTime = static_cast<std::uint32_t>(std::time(nullptr));
  AnswerInput answers;
  pfh::Reader body(input);
  return createPacsatFile({answers.answers(), body, output, inputName, outputName}, createTime,
                          console);
}

// A regular output is written beside its name and takes the name only when whole, so that a
// refusal, a failure or an interruption leaves it as it was; where the new file could not be all
// the old one was, it is written in place, and emptied only when the writing begins. An output
// that is not a regular file (/dev/null, say) is written as it stands.
int createInto(InputFile& input, const char* inputName, const char* outputName, Console console) {
  OutputTarget output(SafeReplacement::Durability::Synced, OutputTarget::Emptying::AtFirstWrite);
  // Opened before the first prompt, so that an output that cannot be written is known before
  // anyone answers.
  if (FileResult failure = output.open(input, outputName)) {
    reportFileFailure(console.err, outputName, output.folderName(), *failure);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  // The header is completed by going back over it, which a pipe cannot do; a FIFO that nobody
  // reads would also stop the body copy for ever once it is full.
  if (lseek(output.descriptor(), 0, SEEK_CUR) < 0) {
    reportError(console.err, outputName);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  int status = create(input, output, inputName, outputName, console);
  if (status != STATUS_OK) {
    return status;
  }
  if (FileResult failure = output.finish()) {
    return reportOutputFailure(console.err, outputName, output.folderName(), *failure);
  }
  return STATUS_OK;
}

} // namespace

int addHeader(const char* inputName, const char* outputName) {
  Console console;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  return createInto(input, inputName, outputName, console);
}
