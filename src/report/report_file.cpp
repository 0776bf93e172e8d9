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
  OutputOpener openOutput = [&](const char* name) {
    return openOutputReporting(input.get(), name, "wb", console.err);
  };
  return reportStream(input.get(), inputName, outputName, {suppress, headerOnly, strip}, openOutput,
                      console);
}
