#include "listing/list_header.h"

#include <algorithm>
#include <cerrno>

#include "files/exit_status.h"
#include "files/messages.h"
#include "text/short_line.h"
#include "text/time_text.h"

void printListHeading(std::FILE* out) {
  std::fputs(SHORT_LINE_HEADING.data(), out);
}

pfh::StepKind listHeader(pfh::Reader& input, const char* name, Listing& listing) {
  // The step's parts are taken once: each is a call into the library.
  pfh::Step step = input.next();
  pfh::StepKind kind = step.kind();
  const pfh::HeaderView& header = step.header();
  ShortLine line = shortLineOf(header);
  if (kind == pfh::StepKind::ReadError) {
    // A directory, which a file listing opens unchecked, fails at its first read: reported as
    // its refused open would be, before the lines still waiting.
    if (step.error() != EISDIR || input.position() != 0) {
      listing.lines.flush();
      std::fflush(listing.console.out);
    }
    reportSystemError(listing.console.err, name, step.error());
  } else if (kind == pfh::StepKind::Header || kind == pfh::StepKind::CutShort) {
    if (header.passes()) {
      // Only a listed header counts: the time of a damaged one may be anything, and a station
      // that asks for the entries after Hightime would never ask for those before it.
      listing.hightime = std::max(listing.hightime, line.latestUpload);
      listing.lines.put(line, listing.console.terminal);
    } else {
      listing.lines.flush();
      warnHeaderChecksum(listing.console.err, name, header.computedSum());
    }
  }
  return kind;
}

bool listFileHeader(pfh::Reader& input, const char* name, Listing& listing) {
  pfh::StepKind step = listHeader(input, name, listing);
  if (step == pfh::StepKind::EndOfFile || step == pfh::StepKind::StrayBytes) {
    reportNoHeader(listing.console.err, name);
    return false;
  }
  return step != pfh::StepKind::ReadError;
}

int listDirectoryHeaders(pfh::Reader& input, const char* name, Console console) {
  printListHeading(console.out);
  Listing listing(console, false);
  pfh::StepKind step;
  do {
    step = listHeader(input, name, listing);
  } while (step == pfh::StepKind::Header || step == pfh::StepKind::CutShort);
  listing.lines.flush();
  // Only the end of the file ends a directory file well; a stray byte or a read error does not.
  if (step == pfh::StepKind::ReadError) {
    return STATUS_READ_FAILED;
  }
  if (step == pfh::StepKind::StrayBytes) {
    reportNoHeader(console.err, name);
    return STATUS_BAD_HEADER;
  }
  if (listing.hightime != 0) {
    std::fprintf(console.out, "Hightime: %lx (%.24s)\n",
                 static_cast<unsigned long>(listing.hightime), timeText(listing.hightime).data());
  }
  return STATUS_OK;
}
