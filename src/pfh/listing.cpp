#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "file_problems.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "json_listing.h"
#include "listing/listing_in_parts.h"
#include "listing/text_listing.h"
#include "subcommands.h"

namespace {

Clock clockOf(const Request& request) {
  return request.utc ? Clock::Utc : Clock::Local;
}

// Every line goes out at once, ahead of the next file's messages.
std::unique_ptr<ListingPrinter> fileListingPrinter(const Request& request, Console console) {
  if (request.json) {
    return std::make_unique<JsonListing>(console, false);
  }
  return std::make_unique<TextListing>(console, true, clockOf(request));
}

} // namespace

int listCommand(const Request& request, Console console) {
  std::unique_ptr<ListingPrinter> printer = fileListingPrinter(request, console);
  printer->heading();
  int failures = 0;
  for (const std::string& name : request.operands) {
    InputFile input = openInput(name.c_str());
    bool listed = false;
    if (!input) {
      reportUnreadable(name.c_str(), errno, request.json, console);
    } else {
      pfh::Reader reader(input);
      listed = listFirstHeader(reader, name.c_str(), *printer);
    }
    if (!listed) {
      failures = std::min(failures + 1, STATUS_MOST_FAILURES);
    }
    std::fflush(console.out);
  }
  return failures;
}

int dirCommand(const Request& request, Console console) {
  const char* name = request.operands[0].c_str();
  InputFile input = openInput(name);
  if (!input) {
    reportUnreadable(name, errno, request.json, console);
    return STATUS_CANNOT_OPEN_INPUT;
  }
  if (!request.json) {
    // As vek lists it, a large file on several threads.
    TextListing listing(console, false, clockOf(request));
    listing.heading();
    if (unsigned threads = threadsForListing(input, listing); threads > 1) {
      return listInParts(input, name, listing, threads);
    }
    pfh::Reader reader(input);
    return listEveryHeader(reader, name, listing);
  }
  JsonListing listing(console, true);
  pfh::Reader reader(input);
  return listEveryHeader(reader, name, listing);
}
