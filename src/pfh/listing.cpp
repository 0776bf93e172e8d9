#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "file_problems.h"
#include "files/exit_status.h"
#include "json_listing.h"
#include "listing/listing_in_parts.h"
#include "listing/text_listing.h"
#include "operand.h"
#include "subcommands.h"

namespace {

Clock clockOf(const Request& request) {
  return request.utc ? Clock::Utc : Clock::Local;
}

// The listing's printer: of a directory file's headers, with their offsets and gathered into
// blocks, or of files' first headers, every line handed on at once; either puts its lines out
// ahead of a message.
std::unique_ptr<ListingPrinter> printerOf(const Request& request, Console console, bool directory) {
  if (request.json) {
    return std::make_unique<JsonListing>(console, directory);
  }
  return std::make_unique<TextListing>(console, !directory, clockOf(request));
}

// A damaged or cut-short header is listed, or warned of, and still makes its file's status.
int statusOf(int listed, const Listing& listing) {
  return std::max(listed, listing.faultyEntry ? STATUS_BAD_HEADER : STATUS_OK);
}

int listFile(const char* name, ListingPrinter& printer, bool json, Console console) {
  // As vek -t opens them, one call fewer a file: a directory fails at its first read instead.
  InputFile input = openOperand(name, InputCheck::Unchecked);
  if (!input) {
    int error = errno;
    std::fflush(console.out); // the lines of the files before go out ahead of the message
    reportUnreadable(name, error, json, console);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  pfh::Reader reader(input);
  Listing listing(printer);
  return statusOf(listFirstHeader(reader, name, listing), listing);
}

int listDirectory(const char* name, const Request& request, Console console) {
  InputFile input = openOperand(name);
  if (!input) {
    reportUnreadable(name, errno, request.json, console);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  std::unique_ptr<ListingPrinter> printer = printerOf(request, console, true);
  printer->heading();
  Listing listing(*printer);
  // As vek lists it, a large file on several threads.
  int status = STATUS_OK;
  if (unsigned threads = threadsForListing(input, *printer); threads > 1) {
    status = listInParts(input, name, listing, threads);
  } else {
    pfh::Reader reader(input);
    status = listRemainingHeaders(reader, name, listing);
  }
  status = statusOf(status, listing);
  std::fflush(console.out);
  return status;
}

} // namespace

int listCommand(const Request& request, Console console) {
  std::unique_ptr<ListingPrinter> printer = printerOf(request, console, false);
  printer->heading();
  // The lines of several files make one table, under one heading.
  return eachOperand(request.operands, false, console.out, [&](const char* name) {
    return listFile(name, *printer, request.json, console);
  });
}

int dirCommand(const Request& request, Console console) {
  return eachOperand(request.operands, !request.json, console.out,
                     [&](const char* name) { return listDirectory(name, request, console); });
}
