#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include "file_problems.h"
#include "files/exit_status.h"
#include "files/input_file.h"
#include "json_listing.h"
#include "listing/text_listing.h"
#include "subcommands.h"

namespace {

// eachLine: every line goes out at once, ahead of the next file's messages.
std::unique_ptr<ListingPrinter> printerFor(const Request& request, Console console, bool eachLine) {
  if (request.json) {
    return std::make_unique<JsonListing>(console, !eachLine);
  }
  return std::make_unique<TextListing>(console, eachLine, request.utc ? Clock::Utc : Clock::Local);
}

} // namespace

int listCommand(const Request& request, Console console) {
  std::unique_ptr<ListingPrinter> printer = printerFor(request, console, true);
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
  std::unique_ptr<ListingPrinter> printer = printerFor(request, console, false);
  printer->heading();
  pfh::Reader reader(input);
  return listEveryHeader(reader, name, *printer);
}
