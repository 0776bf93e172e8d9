/*
 * Reports on one open input: the first step must yield a header, whose lines are printed before
 * the body is shown or copied. The output is opened only after those lines. Once the body has been
 * read, its result is checked against the checksum the header gave, and the outcome becomes the
 * exit status.
 */
#include "report/report_stream.h"

#include <optional>

#include "files/exit_status.h"
#include "files/messages.h"
#include "files/output_report.h"
#include "report/body_report.h"
#include "report/header_report.h"

namespace {

// A read error decides the status before write failures are looked at, so a copy that met both
// returns STATUS_READ_FAILED. The body checksum is checked on every path on which the output
// opened.
int copyToOutput(const BodyInput& input, const char* inputName, const char* outputName, bool strip,
                 std::optional<std::uint16_t> expected, const OutputOpener& openOutput,
                 Console console) {
  std::unique_ptr<ByteSink> output = openOutput(outputName);
  if (!output) {
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  BodyCopy copy = copyBody(input, *output, outputName, strip, console.err);
  // A body cut short by a read error is not kept: the output goes unclosed, and so is removed.
  if (copy.read.readError != 0) {
    checkBodySum(console, inputName, copy.read, expected);
    return STATUS_READ_FAILED;
  }
  bool failed = copy.writeFailed;
  // After a failed write the output is not kept, and its close has nothing more to say.
  if (!failed && !output->close()) {
    // A refusal returns the status reportOutputChanged gives and skips the general write warning
    // below.
    if (output->wasRefusedAsChanged()) {
      int status = reportOutputChanged(console.err, outputName);
      checkBodySum(console, inputName, copy.read, expected);
      return status;
    }
    reportError(console.err, outputName);
    failed = true;
  }
  if (failed) {
    warnWriteError(console.err, outputName);
  }
  checkBodySum(console, inputName, copy.read, expected);
  return failed ? STATUS_WRITE_FAILED : STATUS_OK;
}

} // namespace

int reportStream(pfh::Reader& input, const char* inputName, const char* outputName,
                 ReportSwitches switches, const OutputOpener& openOutput, Console console,
                 int descriptor) {
  pfh::Step step = input.next();
  if (step.kind() == pfh::StepKind::EndOfFile || step.kind() == pfh::StepKind::StrayBytes) {
    reportNoHeader(console.err, inputName);
    return STATUS_BAD_HEADER;
  }
  if (!reportHeader(step, inputName, switches.suppress, console)) {
    return STATUS_READ_FAILED;
  }
  std::optional<std::uint16_t> expected = step.header().bodyChecksum();
  if (outputName != nullptr && !switches.headerOnly) {
    return copyToOutput({input, descriptor}, inputName, outputName, switches.strip, expected,
                        openOutput, console);
  }
  if (!switches.headerOnly) {
    std::fputc('\n', console.out);
  }
  // With headerOnly the body is still read, with null in place of the console stream, because the
  // checksum check needs its result.
  BodyRead body = displayBody(input, switches.headerOnly ? nullptr : console.out, switches.strip,
                              console.terminal);
  return checkBodySum(console, inputName, body, expected) ? STATUS_OK : STATUS_READ_FAILED;
}
