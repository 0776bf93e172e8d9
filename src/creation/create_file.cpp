/*
 * Turns answers and an input into one output: makeHeader takes all the answers first, then a
 * header for an empty body goes out, and appendBody copies the input behind it while summing and
 * counting. The finished header then overwrites the first at position 0. A failed step returns its
 * status at once, and what was written by then stays in the output.
 */
#include "creation/create_file.h"

#include <optional>
#include <vector>

#include "creation/header_writer.h"
#include "creation/input_refusal.h"
#include "files/exit_status.h"
#include "files/messages.h"
#include "pfh/checksum.h"

namespace {

enum class CopyOutcome { Copied, TooLarge, WriteFailed, ReadFailed };

// checksum and length describe the body only with Copied: after a failed write the sum already
// holds a block that length does not.
struct BodyAppend {
  CopyOutcome outcome = CopyOutcome::Copied;
  pfh::BodyChecksum checksum;
  std::uint64_t length = 0;
  int readError = 0; // with ReadFailed
};

// Copies the input after the header, stopping before the file would outgrow File-size: an input
// that cannot tell its size up front may still be too long.
BodyAppend appendBody(pfh::Reader& input, ByteSink& output, const pfh::HeaderBuilder& header) {
  BodyAppend body;
  pfh::Block block = input.nextBlock();
  for (; block.kind == pfh::BlockKind::Bytes; block = input.nextBlock()) {
    // Tested with the block included and before its write, so no byte past the limit reaches the
    // output.
    if (!header.fits(body.length + block.bytes.size())) {
      body.outcome = CopyOutcome::TooLarge;
      return body;
    }
    body.checksum.add(block.bytes);
    if (!output.write(block.bytes)) {
      body.outcome = CopyOutcome::WriteFailed;
      return body;
    }
    body.length += block.bytes.size();
  }
  if (block.kind == pfh::BlockKind::ReadError) {
    body.outcome = CopyOutcome::ReadFailed;
    body.readError = block.error;
  }
  return body;
}

int readFailed(const char* name, int error, Console console) {
  reportSystemError(console.err, name, error);
  return STATUS_READ_FAILED;
}

// Call straight after the failed write: reportError reads errno.
int writeFailed(const CreationFiles& files, Console console) {
  reportError(console.err, files.outputName);
  warnWriteError(console.err, files.outputName);
  return STATUS_WRITE_FAILED;
}

} // namespace

int createPacsatFile(const CreationFiles& files, std::uint32_t createTime, Console console) {
  AnswerSource& answers = files.answers;
  pfh::HeaderBuilder header = makeHeader(answers, files.inputName, createTime, console.out);
  if (answers.failed()) {
    return readFailed("standard input", answers.error(), console);
  }
  // An input without a known size skips this test and is checked block by block in appendBody.
  std::optional<std::uint64_t> inputSize = files.input.knownSize();
  if (inputSize && !header.fits(*inputSize)) {
    return reportTooLarge(console.err, files.inputName);
  }
  // Written first for an empty body, and again over itself once the body is known.
  if (!files.output.write(header.build(0, 0))) {
    return writeFailed(files, console);
  }
  BodyAppend body = appendBody(files.input, files.output, header);
  if (body.outcome == CopyOutcome::TooLarge) {
    return reportTooLarge(console.err, files.inputName);
  }
  if (body.outcome == CopyOutcome::WriteFailed) {
    return writeFailed(files, console);
  }
  if (body.outcome == CopyOutcome::ReadFailed) {
    return readFailed(files.inputName, body.readError, console);
  }
  // Must come out as long as the first header, or it would overwrite the body's start or leave old
  // bytes before it.
  if (!files.output.writeAt(0, header.build(body.length, body.checksum.value()))) {
    return writeFailed(files, console);
  }
  return STATUS_OK;
}
