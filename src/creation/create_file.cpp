#include "creation/create_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "creation/header_writer.h"
#include "creation/input_refusal.h"
#include "creation/item_value.h"
#include "files/exit_status.h"
#include "files/messages.h"
#include "header/body_checksum.h"
#include "header/byte_reader.h"

namespace {

enum class CopyOutcome { Copied, TooLarge, WriteFailed, ReadFailed };

struct BodyAppend {
  CopyOutcome outcome = CopyOutcome::Copied;
  std::uint16_t bodySum = 0;
  std::uint64_t fileSize = 0; // header and body
};

// Copies the input after the header, stopping before the file would outgrow File-size: an input
// that cannot tell its size up front may still be too long.
BodyAppend appendBody(ByteReader& input, ByteSink& output, std::uint32_t headerLength) {
  BodyAppend body;
  body.fileSize = headerLength;
  for (std::span<unsigned char> block = input.nextBlock(); !block.empty();
       block = input.nextBlock()) {
    if (body.fileSize + block.size() > MAX_FILE_SIZE) {
      body.outcome = CopyOutcome::TooLarge;
      return body;
    }
    sumAndStrip(block, body.bodySum, false);
    if (!output.write(block)) {
      body.outcome = CopyOutcome::WriteFailed;
      return body;
    }
    body.fileSize += block.size();
  }
  if (input.failed()) {
    body.outcome = CopyOutcome::ReadFailed;
  }
  return body;
}

void putInteger(std::vector<unsigned char>& header, std::uint32_t position, std::uint32_t number,
                std::size_t width) {
  ItemValue value = integerValue(number, width);
  std::copy_n(value.bytes.begin(), value.length, header.begin() + position);
}

int readFailed(const char* name, const ByteReader& input, Console console) {
  reportSystemError(console.err, name, input.error());
  return STATUS_READ_FAILED;
}

int writeFailed(const CreationFiles& files, Console console) {
  reportError(console.err, files.outputName);
  warnWriteError(console.err, files.outputName);
  return STATUS_WRITE_FAILED;
}

} // namespace

int createPacsatFile(const CreationFiles& files, std::uint32_t createTime, Console console) {
  AnswerSource answers(files.answers);
  HeaderLayout layout = makeHeader(answers, files.inputName, createTime, console.out);
  if (answers.failed()) {
    return readFailed("standard input", files.answers, console);
  }
  std::optional<std::uint64_t> inputSize = files.input.source().knownSize();
  if (inputSize && layout.bodyOffset + *inputSize > MAX_FILE_SIZE) {
    return reportTooLarge(console.err, files.inputName);
  }
  if (!files.output.write(layout.bytes)) {
    return writeFailed(files, console);
  }
  BodyAppend body = appendBody(files.input, files.output, layout.bodyOffset);
  if (body.outcome == CopyOutcome::TooLarge) {
    return reportTooLarge(console.err, files.inputName);
  }
  if (body.outcome == CopyOutcome::WriteFailed) {
    return writeFailed(files, console);
  }
  if (body.outcome == CopyOutcome::ReadFailed) {
    return readFailed(files.inputName, files.input, console);
  }
  // Body-offset takes the low 16 bits of the header length, which always fits.
  putInteger(layout.bytes, layout.sizePos, static_cast<std::uint32_t>(body.fileSize), 4);
  putInteger(layout.bytes, layout.bodySumPos, body.bodySum, 2);
  putInteger(layout.bytes, layout.offsetPos, layout.bodyOffset & 0xFFFF, 2);
  // The checksum is taken over the very bytes written, its own two still zero.
  std::uint16_t headerSum = 0;
  sumAndStrip(layout.bytes, headerSum, false);
  putInteger(layout.bytes, layout.headerSumPos, headerSum, 2);
  if (!files.output.writeAt(0, layout.bytes)) {
    return writeFailed(files, console);
  }
  return STATUS_OK;
}
