#include "report/header_report.h"

#include "files/messages.h"
#include "header/item_catalogue.h"
#include "header/item_reader.h"
#include "report/value_format.h"

HeaderReport reportHeader(ByteReader& input, const char* inputName, bool suppress,
                          Console console) {
  HeaderReport report;
  HeaderReading reading;
  HeaderItem item;
  while (readItem(input, reading, item) == ItemResult::Item) {
    if (item.number == ID_BODY_CHECKSUM) {
      report.expectedBodySum = static_cast<std::uint16_t>(item.integer);
      report.sawBodyChecksum = true;
    }
    const ItemDef& row = findItemDef(item.number);
    if (suppress && (row.flags & FLAG_SUPPRESSIBLE) != 0) {
      continue;
    }
    std::fprintf(console.out, "%s: ", row.name);
    printItemValue(console.out, row, item, console.terminal);
  }
  std::fflush(console.out);
  if (!reading.passes()) {
    warnHeaderChecksum(console.err, inputName, reading.headerSum);
  }
  return report;
}
