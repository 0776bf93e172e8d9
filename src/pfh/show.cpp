/*
 * Prints the header of each file named, with its lengths and checksums, as a text report or as a
 * JSON line. Each file is read in full into a HeaderFile first, and both forms of output draw on
 * that and on the view of its header. Warnings on the error stream come after the output, and the
 * file's status goes back to the loop over the operands.
 */
#include <algorithm>
#include <optional>

#include "file_problems.h"
#include "files/exit_status.h"
#include "files/messages.h"
#include "header_file.h"
#include "json_output.h"
#include "operand.h"
#include "pfh/catalogue.h"
#include "subcommands.h"
#include "text/value_format.h"

namespace {

void printChecksum(std::FILE* out, const char* label, std::optional<std::uint16_t> expected,
                   std::uint16_t computed) {
  std::fprintf(out, "%s: computed %04x, expected ", label, computed);
  if (expected) {
    std::fprintf(out, "%04x", *expected);
  } else {
    std::fputs("none", out);
  }
  // An expected sum that is absent equals no computed one, so it prints "expected none, fails".
  std::fputs(expected == computed ? ", passes\n" : ", fails\n", out);
}

void printReport(const HeaderFile& file, const pfh::HeaderView& header, pfh::TimeZone zone,
                 Console console) {
  for (pfh::Item item : header) {
    const pfh::ItemDef& row = pfh::findItemDef(item.number);
    std::fprintf(console.out, "%s: ", row.name);
    printItemValue(console.out, row, item, console.terminal, zone);
  }
  std::fprintf(console.out, "\nHeader length: %zu%s\nBody length: %llu\n", header.length(),
               file.whole() ? "" : " (cut short)",
               static_cast<unsigned long long>(file.bodyLength));
  printChecksum(console.out, "Header checksum", header.expectedSum(), header.computedSum());
  printChecksum(console.out, "Body checksum", header.bodyChecksum(), file.bodySum);
}

void printJson(const HeaderFile& file, const pfh::HeaderView& header, const char* name,
               Console console) {
  Json object = kindJson("header", name);
  object["items"] = itemsJson(header);
  object["headerLength"] = header.length();
  object["wholeHeader"] = file.whole();
  object["bodyLength"] = file.bodyLength;
  object["headerChecksum"] = checksumJson(header.expectedSum(), header.computedSum());
  object["bodyChecksum"] = checksumJson(header.bodyChecksum(), file.bodySum);
  printJsonLine(console.out, object);
}

int showFile(const char* name, const Request& request, Console console) {
  int status = STATUS_OK;
  std::optional<HeaderFile> read = readNamedHeaderFile(name, request.json, console, status);
  // The reading sets status through its reference argument, so the reason for a missing result is
  // returned from there.
  if (!read) {
    return status;
  }
  const HeaderFile& file = *read;
  if (!file.hasHeader()) {
    reportNoHeaderIn(name, request.json, console);
    return STATUS_BAD_HEADER;
  }
  pfh::HeaderView header = file.view();
  // The choice of time zone affects the text report only; printJson takes none.
  if (request.json) {
    printJson(file, header, name, console);
  } else {
    printReport(file, header, request.utc ? pfh::TimeZone::Utc : pfh::TimeZone::Local, console);
  }
  // The warnings follow the lines they concern, as vek's do.
  std::fflush(console.out);
  if (!header.passes()) {
    warnHeaderChecksum(console.err, name, header.computedSum());
  }
  // Warned about only under a whole header. A header without a body checksum differs from every
  // sum and so is warned about too.
  if (file.whole() && header.bodyChecksum() != file.bodySum) {
    warnBodyChecksum(console.err, name, file.bodySum);
  }
  return statusOf(file);
}

} // namespace

// Headings are turned off for JSON, where they would break the rule of one object a line.
int showCommand(const Request& request, Console console) {
  return eachOperand(request.operands, !request.json, console.out,
                     [&](const char* name) { return showFile(name, request, console); });
}
