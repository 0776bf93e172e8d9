#include "report/report_stream.h"

#include "files/exit_status.h"
#include "files/messages.h"
#include "header/item_reader.h"
#include "report/body_report.h"
#include "report/header_report.h"

namespace {

int copyToOutput(ByteReader& input, const char* inputName, const char* outputName, bool strip,
                 const HeaderReport& header, const OutputOpener& openOutput, Console console) {
  std::unique_ptr<ByteSink> output = openOutput(outputName);
  if (!output) {
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  BodyCopy copy = copyBody(input, *output, outputName, strip, console.err);
  bool failed = copy.writeFailed;
  // After a failed write the close has nothing more to say.
  if (!output->close() && !failed) {
    reportError(console.err, outputName);
    failed = true;
  }
  if (failed) {
    warnWriteError(console.err, outputName);
  }
  checkBodySum(console, inputName, copy.bodySum, header.sawBodyChecksum, header.expectedBodySum);
  return failed ? STATUS_WRITE_FAILED : STATUS_OK;
}

} // namespace

int reportStream(std::FILE* inputStream, const char* inputName, const char* outputName,
                 ReportSwitches switches, const OutputOpener& openOutput, Console console) {
  ByteReader input(inputStream);
  if (!readSignature(input)) {
    reportNoHeader(console.err, inputName);
    return STATUS_BAD_HEADER;
  }
  HeaderReport header = reportHeader(input, inputName, switches.suppress, console);
  if (outputName != nullptr && !switches.headerOnly) {
    return copyToOutput(input, inputName, outputName, switches.strip, header, openOutput, console);
  }
  if (!switches.headerOnly) {
    std::fputc('\n', console.out);
  }
  std::uint16_t bodySum =
      displayBody(input, switches.headerOnly ? nullptr : console.out, switches.strip);
  checkBodySum(console, inputName, bodySum, header.sawBodyChecksum, header.expectedBodySum);
  return STATUS_OK;
}
