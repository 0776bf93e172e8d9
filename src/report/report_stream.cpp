#include "report/report_stream.h"

#include "files/exit_status.h"
#include "files/messages.h"
#include "report/body_report.h"
#include "report/header_report.h"

namespace {

int copyToOutput(ByteReader& input, const char* inputName, const char* outputName, bool strip,
                 ExpectedBodySum expected, const OutputOpener& openOutput, Console console) {
  std::unique_ptr<ByteSink> output = openOutput(outputName);
  if (!output) {
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  BodyCopy copy = copyBody(input, *output, outputName, strip, console.err);
  // A body cut short by a read error is not kept: the output goes unclosed, and so is removed.
  if (input.failed()) {
    checkBodySum(console, input, inputName, copy.bodySum, expected);
    return STATUS_READ_FAILED;
  }
  bool failed = copy.writeFailed;
  // After a failed write the output is not kept, and its close has nothing more to say.
  if (!failed && !output->close()) {
    reportError(console.err, outputName);
    failed = true;
  }
  if (failed) {
    warnWriteError(console.err, outputName);
  }
  checkBodySum(console, input, inputName, copy.bodySum, expected);
  return failed ? STATUS_WRITE_FAILED : STATUS_OK;
}

} // namespace

int reportStream(ByteReader& input, const char* inputName, const char* outputName,
                 ReportSwitches switches, const OutputOpener& openOutput, Console console) {
  HeaderWalker walker(input);
  HeaderStep first = walker.next();
  if (first == HeaderStep::EndOfFile || first == HeaderStep::NoSignature) {
    reportNoHeader(console.err, inputName);
    return STATUS_BAD_HEADER;
  }
  if (reportHeader(walker, first, inputName, switches.suppress, console) == HeaderStep::ReadError) {
    return STATUS_READ_FAILED;
  }
  ExpectedBodySum expected = walker.reading().expectedBodySum;
  if (outputName != nullptr && !switches.headerOnly) {
    return copyToOutput(input, inputName, outputName, switches.strip, expected, openOutput,
                        console);
  }
  if (!switches.headerOnly) {
    std::fputc('\n', console.out);
  }
  std::uint16_t bodySum = displayBody(input, switches.headerOnly ? nullptr : console.out,
                                      switches.strip, console.terminal);
  return checkBodySum(console, input, inputName, bodySum, expected) ? STATUS_OK
                                                                    : STATUS_READ_FAILED;
}
