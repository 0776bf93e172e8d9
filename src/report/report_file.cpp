#include "header/input_file.h"
#include "main/modes.h"
#include "report/messages.h"
#include "report/report_stream.h"

int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip) {
  Console console;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  OutputOpener openOutput = [&](const char* name) -> std::FILE* {
    // Opening the output would empty the input before its body was read.
    if (isSameFile(input.get(), name)) {
      reportSameFile(console.err, name);
      return nullptr;
    }
    std::FILE* output = std::fopen(name, "wb");
    if (output == nullptr) {
      reportError(console.err, name);
    }
    return output;
  };
  return reportStream(input.get(), inputName, outputName, {suppress, headerOnly, strip}, openOutput,
                      console);
}
