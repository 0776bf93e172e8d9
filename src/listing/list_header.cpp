#include "listing/list_header.h"

#include <algorithm>

#include "files/exit_status.h"
#include "files/messages.h"
#include "listing/short_line.h"
#include "text/time_text.h"

void printListHeading(std::FILE* out) {
  std::fputs(" File_ID Ty Length To          From      Date/Time Title\n", out);
}

HeaderStep listHeader(HeaderWalker& walker, const char* name, Listing& listing) {
  ShortLine line;
  LineTextRoom room;
  HeaderStep step = readShortLine(walker, line, room);
  if (step == HeaderStep::ReadError) {
    listing.lines.flush();
    std::fflush(listing.console.out);
    reportSystemError(listing.console.err, name, walker.input().error());
  } else if (step == HeaderStep::Whole || step == HeaderStep::CutShort) {
    if (walker.reading().passes()) {
      // Only a listed header counts: the time of a damaged one may be anything, and a station
      // that asks for the entries after Hightime would never ask for those before it.
      listing.hightime = std::max(listing.hightime, line.latestUpload);
      listing.lines.put(line, listing.console.terminal);
    } else {
      listing.lines.flush();
      warnHeaderChecksum(listing.console.err, name, walker.reading().headerSum);
    }
  }
  return step;
}

bool listFileHeader(ByteReader& input, const char* name, Listing& listing) {
  HeaderWalker walker(input);
  HeaderStep step = listHeader(walker, name, listing);
  if (step == HeaderStep::EndOfFile || step == HeaderStep::NoSignature) {
    reportNoHeader(listing.console.err, name);
    return false;
  }
  return step != HeaderStep::ReadError;
}

int listDirectoryHeaders(ByteReader& input, const char* name, Console console) {
  printListHeading(console.out);
  Listing listing(console, false);
  HeaderWalker walker(input);
  HeaderStep step;
  do {
    step = listHeader(walker, name, listing);
  } while (step == HeaderStep::Whole || step == HeaderStep::CutShort);
  listing.lines.flush();
  // Only the end of the file ends a directory file well; a stray byte or a read error does not.
  if (step == HeaderStep::ReadError) {
    return STATUS_READ_FAILED;
  }
  if (step == HeaderStep::NoSignature) {
    reportNoHeader(console.err, name);
    return STATUS_BAD_HEADER;
  }
  if (listing.hightime != 0) {
    std::fprintf(console.out, "Hightime: %lx (%.24s)\n",
                 static_cast<unsigned long>(listing.hightime), timeText(listing.hightime).data());
  }
  return STATUS_OK;
}
