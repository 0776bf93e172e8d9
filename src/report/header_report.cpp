#include "report/header_report.h"

#include "files/messages.h"
#include "header/item_catalogue.h"
#include "text/value_format.h"

HeaderStep reportHeader(HeaderWalker& walker, HeaderStep first, const char* inputName,
                        bool suppress, Console console) {
  HeaderStep step = first;
  for (; step == HeaderStep::Item; step = walker.next()) {
    const HeaderItem& item = walker.item();
    const ItemDef& row = findItemDef(item.number);
    if (suppress && (row.flags & FLAG_SUPPRESSIBLE) != 0) {
      continue;
    }
    std::fprintf(console.out, "%s: ", row.name);
    printItemValue(console.out, row, item, console.terminal);
  }
  std::fflush(console.out);
  if (step == HeaderStep::ReadError) {
    reportSystemError(console.err, inputName, walker.input().error());
  } else if (!walker.reading().passes()) {
    warnHeaderChecksum(console.err, inputName, walker.reading().headerSum);
  }
  return step;
}
