#include "header/input_file.h"
#include "header/item_reader.h"
#include "main/modes.h"
#include "report/body_report.h"
#include "report/header_report.h"
#include "report/messages.h"

namespace {

int copyToOutput(ByteReader& input, std::FILE* inputStream, const char* inputName,
                 const char* outputName, bool strip, const HeaderReport& header, Console console) {
  // Opening the output would empty the input before its body was read.
  if (isSameFile(inputStream, outputName)) {
    reportSameFile(console.err, outputName);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  std::FILE* output = std::fopen(outputName, "wb");
  if (output == nullptr) {
    reportError(console.err, outputName);
    return STATUS_CANNOT_OPEN_OUTPUT;
  }
  BodyCopy copy = copyBody(input, output, outputName, strip, console.err);
  bool failed = copy.shortWrite;
  bool streamFailed = std::ferror(output) != 0;
  if (std::fclose(output) != 0 || streamFailed) {
    warnWriteError(console.err, outputName);
    failed = true;
  }
  checkBodySum(console, inputName, copy.bodySum, header.sawBodyChecksum, header.expectedBodySum);
  return failed ? STATUS_WRITE_FAILED : STATUS_OK;
}

} // namespace

int reportFile(const char* inputName, const char* outputName, bool suppress, bool headerOnly,
               bool strip) {
  Console console;
  InputFile inputStream = openInput(inputName);
  if (!inputStream) {
    reportError(console.err, inputName);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  ByteReader input(inputStream.get());
  if (!readSignature(input)) {
    reportNoHeader(console.err, inputName);
    return STATUS_BAD_HEADER;
  }
  HeaderReport header = reportHeader(input, inputName, suppress, console);
  if (outputName != nullptr && !headerOnly) {
    return copyToOutput(input, inputStream.get(), inputName, outputName, strip, header, console);
  }
  if (!headerOnly) {
    std::fputc('\n', console.out);
  }
  std::uint16_t bodySum = displayBody(input, headerOnly ? nullptr : console.out, strip);
  checkBodySum(console, inputName, bodySum, header.sawBodyChecksum, header.expectedBodySum);
  return STATUS_OK;
}
