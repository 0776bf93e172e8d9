/*
 * Sends a header holding its body's length and checksum ahead of that body. The same reading
 * function serves for measuring, for spooling an input that cannot be read twice, and for the copy
 * itself; only the sink it is given differs. The header is built from the first pass's figures and
 * written between the two passes, and the figures of the second pass are then compared with them.
 */
#include "measured_copy.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

#include "files/exit_status.h"
#include "files/messages.h"
#include "files/output_file.h"
#include "pfh/checksum.h"
#include "pfh/reader.h"

namespace {

// What a pass over the body found.
struct BodyPass {
  std::uint64_t length = 0;
  std::uint16_t sum = 0;
  int status = STATUS_OK;
};

// Reads the body to its end, giving each block to sink (when given) and summing it.
BodyPass passOver(int descriptor, const CopyNames& names, std::FILE* err, ByteSink* sink,
                  const char* sinkName) {
  BodyPass pass;
  pfh::Reader reader(descriptor);
  pfh::BodyChecksum sum;
  pfh::Block block = reader.nextBlock();
  for (; block.kind == pfh::BlockKind::Bytes; block = reader.nextBlock()) {
    // After a failed write, length and sum do not describe the body, so a caller must look at
    // status first.
    if (sink != nullptr && !sink->write(block.bytes)) {
      reportError(err, sinkName);
      pass.status = STATUS_WRITE_FAILED;
      return pass;
    }
    sum.add(block.bytes);
    pass.length += block.bytes.size();
  }
  // Any block that is not bytes ends the loop, but only a read error makes the pass fail.
  if (block.kind == pfh::BlockKind::ReadError) {
    reportSystemError(err, names.input, block.error);
    pass.status = STATUS_READ_FAILED;
  }
  pass.sum = sum.value();
  return pass;
}

// A TMPDIR that is set but empty counts as unset.
const char* temporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

// An unnamed file holding what the input holds, read from its start; closed after its message
// when it could not be made or filled.
InputFile spooled(InputFile& input, const CopyNames& names, std::FILE* err, int& status) {
  const char* folder = temporaryFolder();
  InputFile copy(open(folder, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (!copy) {
    reportError(err, folder);
    status = STATUS_CANNOT_OPEN_OUTPUT;
    return copy;
  }
  // The writer gets a duplicate, so that closing it leaves copy open. Both descriptors share one
  // file offset, which stands at the end after writing; without the seek back to 0 below, copy
  // would read as empty.
  OutputFile writer(dup(copy.descriptor()));
  status = passOver(input.descriptor(), names, err, &writer, folder).status;
  if (status == STATUS_OK && (!writer.close() || lseek(copy.descriptor(), 0, SEEK_SET) < 0)) {
    reportError(err, folder);
    status = STATUS_WRITE_FAILED;
  }
  return status == STATUS_OK ? std::move(copy) : InputFile();
}

} // namespace

int copyUnderMeasuredHeader(const HeaderForBody& header, InputFile& input, ByteSink& output,
                            const CopyNames& names, std::FILE* err) {
  // Declared outside the branch because body may point into it until the function returns.
  std::optional<InputFile> copy;
  InputFile* body = &input;
  if (!input.isRegular()) {
    int status = STATUS_OK;
    copy.emplace(spooled(input, names, err, status));
    if (status != STATUS_OK) {
      return status;
    }
    body = &*copy;
  }
  // The body begins where the input stands, which need not be offset 0, so the second pass must
  // return to this place.
  off_t start = lseek(body->descriptor(), 0, SEEK_CUR);
  BodyPass measured = passOver(body->descriptor(), names, err, nullptr, names.output);
  if (measured.status != STATUS_OK) {
    return measured.status;
  }
  // Decided before the first write, so a refused header leaves the output untouched.
  if (int status = refuseUnwritableHeader(header, measured.length, names, err);
      status != STATUS_OK) {
    return status;
  }
  if (start < 0 || lseek(body->descriptor(), start, SEEK_SET) < 0) {
    reportError(err, names.input);
    return STATUS_READ_FAILED;
  }
  pfh::BuiltHeader built = header.build(measured.length, measured.sum);
  if (!output.write(built.bytes)) {
    return reportCopyWriteFailure(err, names);
  }
  BodyPass copied = passOver(body->descriptor(), names, err, &output, names.output);
  if (copied.status == STATUS_WRITE_FAILED && names.warnOnWriteFailure) {
    warnWriteError(err, names.output);
  }
  if (copied.status != STATUS_OK) {
    return copied.status;
  }
  // The header already sent describes the first reading; a second that differs is not its body.
  if (copied.length != measured.length || copied.sum != measured.sum) {
    std::fprintf(err, "%s: changed while it was being read\n", shownName(err, names.input).c_str());
    return STATUS_CHANGED_MEANWHILE;
  }
  return STATUS_OK;
}
