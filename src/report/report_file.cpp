#include "report/report_file.h"

#include <fcntl.h>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/input_file.h"
#include "files/open_reporting.h"
#include "report/report_stream.h"

int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip) {
  Console console;
  console.terminal = isatty(fileno(console.out)) != 0;
  InputFile input = openInputReporting(inputName, console.err);
  if (!input) {
    return STATUS_CANNOT_OPEN_INPUT;
  }
  OutputOpener openOutput = [&](const char* name) -> std::unique_ptr<ByteSink> {
    OutputFile output =
        openOutputReporting(input, name, O_WRONLY | O_CREAT | O_TRUNC, console.err);
    if (!output.isOpen()) {
      return nullptr;
    }
    return std::make_unique<OutputFile>(std::move(output));
  };
  ByteReader reader(input);
  return reportStream(reader, inputName, outputName, {suppress, headerOnly, strip}, openOutput,
                      console);
}
