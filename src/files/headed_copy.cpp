/*
 * Puts a header in front of a body whose length and checksum are known only once it has been read.
 * A builder and an editor are both wrapped as the same pair of functions, so one copy routine
 * serves either. What can be refused early is refused before the output is touched; the copy then
 * writes a provisional header, streams the body and goes back to position 0.
 */
#include "files/headed_copy.h"

#include "files/exit_status.h"
#include "files/messages.h"
#include "pfh/checksum.h"

namespace {

int reportTooLarge(std::FILE* err, const CopyNames& names) {
  std::fprintf(err, "%s: too large for a Pacsat File Header\n",
               shownName(err, names.input).c_str());
  return STATUS_TOO_LARGE;
}

int reportRefusal(std::FILE* err, const CopyNames& names, pfh::Refusal refusal) {
  if (refusal == pfh::Refusal::HeaderTooLong) {
    std::fprintf(err, "%s: the header would be longer than 65535 bytes\n",
                 shownName(err, names.output).c_str());
    return STATUS_TOO_LARGE;
  }
  return reportTooLarge(err, names);
}

} // namespace

int reportCopyWriteFailure(std::FILE* err, const CopyNames& names) {
  reportError(err, names.output);
  if (names.warnOnWriteFailure) {
    warnWriteError(err, names.output);
  }
  return STATUS_WRITE_FAILED;
}

HeaderForBody headerForBody(const pfh::HeaderBuilder& builder) {
  return {[&builder](std::uint64_t bodyLength) { return builder.fits(bodyLength); },
          [&builder](std::uint64_t bodyLength, std::uint16_t bodySum) {
            return builder.build(bodyLength, bodySum);
          }};
}

// The body is not changed by an edit, so its checksum stays as the header gives it.
HeaderForBody headerForBody(const pfh::HeaderEditor& editor) {
  return {[&editor](std::uint64_t bodyLength) { return editor.fits(bodyLength); },
          [&editor](std::uint64_t bodyLength, std::uint16_t) { return editor.build(bodyLength); }};
}

int refuseUnwritableHeader(const HeaderForBody& header, std::optional<std::uint64_t> bodySize,
                           const CopyNames& names, std::FILE* err) {
  // A length of 0 leaves the body's size out of the question, so a refusal here concerns the
  // header itself.
  if (pfh::BuiltHeader empty = header.build(0, 0); !empty.ok()) {
    return reportRefusal(err, names, empty.refusal);
  }
  // Without a known size this test is skipped, and the copy loop has to catch a body that is too
  // long.
  if (bodySize && !header.fits(*bodySize)) {
    return reportTooLarge(err, names);
  }
  return STATUS_OK;
}

int copyUnderHeader(const HeaderForBody& header, pfh::Reader& body, ByteSink& output,
                    const CopyNames& names, std::FILE* err) {
  pfh::BuiltHeader placeholder = header.build(0, 0);
  if (!placeholder.ok()) {
    return reportRefusal(err, names, placeholder.refusal);
  }
  // Holds the header's place: the body starts right behind these bytes, so a finished header of
  // another length would overwrite body bytes or leave old ones in between.
  if (!output.write(placeholder.bytes)) {
    return reportCopyWriteFailure(err, names);
  }
  pfh::BodyChecksum sum;
  std::uint64_t bodyLength = 0;
  pfh::Block block = body.nextBlock();
  for (; block.kind == pfh::BlockKind::Bytes; block = body.nextBlock()) {
    // An input that cannot tell its size up front may still be too long.
    if (!header.fits(bodyLength + block.bytes.size())) {
      return reportTooLarge(err, names);
    }
    sum.add(block.bytes);
    if (!output.write(block.bytes)) {
      return reportCopyWriteFailure(err, names);
    }
    // Raised only after the write, since the test at the top of the loop adds the current block
    // itself.
    bodyLength += block.bytes.size();
  }
  // A read error ends the loop just as the end of the body does; unchecked, a cut body would get a
  // finished header.
  if (block.kind == pfh::BlockKind::ReadError) {
    reportSystemError(err, names.input, block.error);
    return STATUS_READ_FAILED;
  }
  pfh::BuiltHeader finished = header.build(bodyLength, sum.value());
  if (!finished.ok()) {
    return reportRefusal(err, names, finished.refusal);
  }
  if (!output.writeAt(0, finished.bytes)) {
    return reportCopyWriteFailure(err, names);
  }
  return STATUS_OK;
}
