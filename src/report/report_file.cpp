#include "report/report_file.h"

#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/messages.h"
#include "files/open_reporting.h"
#include "files/output_target.h"
#include "report/report_stream.h"

namespace {

// A regular file given as the copy's output is written beside its name and takes the name only
// when closed, so that a failed read or write, or an interruption, leaves the old file in place;
// where the new file could not be all the old one was, it is written in place, emptied at the
// open. Unsynced, as a copy by cat is: the body can be taken out of its file again, and a sync of
// every copy would make it cost half as much again.
std::unique_ptr<ByteSink> openCopyOutput(const InputFile& input, const char* name, std::FILE* err) {
  auto output = std::make_unique<OutputTarget>(SafeReplacement::Durability::Unsynced,
                                               OutputTarget::Emptying::AtOpen);
  if (FileResult failure = output->open(input, name)) {
    reportFileFailure(err, name, output->folderName(), *failure);
    return nullptr;
  }
  return output;
}

} // namespace

int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip) {
  Console console;
  console.terminal = isatty(fileno(console.out)) != 0;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  OutputOpener openOutput = [&](const char* name) {
    return openCopyOutput(input, name, console.err);
  };
  pfh::Reader reader(input);
  return reportStream(reader, inputName, outputName, {suppress, headerOnly, strip}, openOutput,
                      console, input.descriptor());
}
