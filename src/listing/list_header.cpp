#include "listing/list_header.h"

#include "files/exit_status.h"
#include "files/messages.h"
#include "listing/short_line.h"
#include "text/time_text.h"

void printListHeading(std::FILE* out) {
  std::fputs(" File_ID Ty Length To          From      Date/Time Title\n", out);
}

ListResult listHeader(ByteReader& input, const char* name, Listing& listing, Console console) {
  if (!readSignature(input)) {
    return ListResult::NoSignature;
  }
  ShortLine line;
  HeaderReading reading = readShortLine(input, line, listing.hightime);
  if (reading.passes()) {
    printShortLine(console.out, line, console.terminal);
  } else {
    warnHeaderChecksum(console.err, name, reading.headerSum);
  }
  return ListResult::HeaderRead;
}

bool listFileHeader(ByteReader& input, const char* name, Listing& listing, Console console) {
  if (listHeader(input, name, listing, console) == ListResult::NoSignature) {
    reportNoHeader(console.err, name);
    return false;
  }
  return true;
}

int listDirectoryHeaders(ByteReader& input, const char* name, Console console) {
  printListHeading(console.out);
  Listing listing;
  while (listHeader(input, name, listing, console) == ListResult::HeaderRead) {
  }
  // Only the end of the file ends a directory file well; a stray byte or a read error does not.
  if (!input.metEndOfFile()) {
    reportNoHeader(console.err, name);
    return STATUS_BAD_HEADER;
  }
  if (listing.hightime != 0) {
    std::fprintf(console.out, "Hightime: %lx (%.24s)\n",
                 static_cast<unsigned long>(listing.hightime), timeText(listing.hightime).data());
  }
  return STATUS_OK;
}
