/*
 * Takes one step of the reader and lets its header through only when it is whole and its checksum
 * holds; every other outcome gives a message and no header.
 */
#include "sound_header.h"

#include "files/exit_status.h"
#include "files/messages.h"

std::optional<pfh::HeaderView> readSoundHeader(pfh::Reader& reader, const char* name,
                                               const char* consequence, std::FILE* err,
                                               int& status) {
  pfh::Step step = reader.next();
  // Set ahead of the switch to serve the failures below; a read error replaces it, and only the
  // last lines turn it into success.
  status = STATUS_BAD_HEADER;
  switch (step.kind()) {
  case pfh::StepKind::ReadError:
    reportSystemError(err, name, step.error());
    status = STATUS_READ_FAILED;
    return std::nullopt;
  case pfh::StepKind::EndOfFile:
  case pfh::StepKind::StrayBytes:
    reportNoHeader(err, name);
    return std::nullopt;
  case pfh::StepKind::CutShort:
    std::fprintf(err, "%s: the header is cut short, %s\n", shownName(err, name).c_str(),
                 consequence);
    return std::nullopt;
  case pfh::StepKind::Header:
    break;
  }
  if (!step.header().passes()) {
    std::fprintf(err, "%s: the header fails its checksum (%04x), %s\n",
                 shownName(err, name).c_str(), step.header().computedSum(), consequence);
    return std::nullopt;
  }
  status = STATUS_OK;
  return step.header();
}
