#include "listing/listing_step.h"

#include <algorithm>

#include "files/exit_status.h"

pfh::StepKind listHeader(pfh::Reader& input, const char* name, Listing& listing) {
  // Each of the step's parts is a call into the library: taken once.
  pfh::Step step = input.next(listing.items);
  const pfh::StepKind kind = step.kind();
  if (kind == pfh::StepKind::ReadError) {
    listing.printer.unreadable(name, step.error(), listing.readerStart + input.position());
  } else if (kind == pfh::StepKind::Header || kind == pfh::StepKind::CutShort) {
    EntryPlace place{listing.readerStart + step.offset(), kind == pfh::StepKind::CutShort};
    const pfh::HeaderView& header = step.header();
    const bool passes = header.passes();
    listing.faultyEntry = listing.faultyEntry || place.cutShort || !passes;
    if (passes) {
      ShortLine line = listing.items.lineOf(header);
      // Only a listed header counts: the time of a damaged one may be anything, and a station
      // that asks for the entries after Hightime would never ask for those before it.
      listing.hightime = std::max(listing.hightime, line.latestUpload);
      listing.printer.line(name, line, place);
    } else {
      listing.printer.damaged(name, {header.expectedSum(), header.computedSum()}, place);
    }
  }
  return kind;
}

int listFirstHeader(pfh::Reader& input, const char* name, Listing& listing) {
  std::uint64_t offset = listing.readerStart + input.position();
  pfh::StepKind step = listHeader(input, name, listing);
  if (step == pfh::StepKind::EndOfFile || step == pfh::StepKind::StrayBytes) {
    listing.printer.noHeader(name, offset);
    return STATUS_BAD_HEADER;
  }
  return step == pfh::StepKind::ReadError ? STATUS_READ_FAILED : STATUS_OK;
}

int listRemainingHeaders(pfh::Reader& input, const char* name, Listing& listing) {
  ListingPrinter& printer = listing.printer;
  pfh::StepKind step;
  std::uint64_t offset = 0; // where the last step began
  do {
    offset = listing.readerStart + input.position();
    step = listHeader(input, name, listing);
  } while (step == pfh::StepKind::Header || step == pfh::StepKind::CutShort);
  // Only the end of the file ends a directory file well; a stray byte or a read error does not.
  if (step == pfh::StepKind::ReadError) {
    printer.flush();
    return STATUS_READ_FAILED;
  }
  if (step == pfh::StepKind::StrayBytes) {
    printer.noHeader(name, offset);
    return STATUS_BAD_HEADER;
  }
  printer.hightime(name, listing.hightime);
  return STATUS_OK;
}
