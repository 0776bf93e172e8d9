/*
 * Prints a header's items as name and value lines, then reports how reading it ended.
 */
#include "report/header_report.h"

#include "files/messages.h"
#include "pfh/catalogue.h"
#include "text/value_format.h"

bool reportHeader(const pfh::Step& step, const char* inputName, bool suppress, Console console) {
  for (pfh::Item item : step.header()) {
    const pfh::ItemDef& row = pfh::findItemDef(item.number);
    if (suppress && row.suppressible) {
      continue;
    }
    std::fprintf(console.out, "%s: ", row.name);
    printItemValue(console.out, row, item, console.terminal);
  }
  // Flushed before err is written, so the items come out ahead of a message about them.
  std::fflush(console.out);
  if (step.kind() == pfh::StepKind::ReadError) {
    reportSystemError(console.err, inputName, step.error());
    return false;
  }
  // A failed checksum only warns and still returns true.
  if (!step.header().passes()) {
    warnHeaderChecksum(console.err, inputName, step.header().computedSum());
  }
  return true;
}
