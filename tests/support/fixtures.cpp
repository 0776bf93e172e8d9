/*
 * Builds the headers and expected messages that tests hold a run against; the warning for a list
 * of items is worked out by summing those items afresh.
 */
#include "support/fixtures.h"

#include <cstdio>
#include <cstring>

const std::string LIST_HEADING = " File_ID Ty Length To          From      Date/Time Title\n";
const std::string NINE_PROMPTS = "File-type: Source: Destination: Priority: Compression-type: "
                                 "BBS-Message-Type: Bulletin-ID: Title: Keywords: ";
const std::string NINE_EMPTY_ANSWERS = "\n\n\n\n\n\n\n\n\n";
const Bytes OLDER_FILE = bytesOf("an older file");

Bytes numbered(std::uint32_t fileNumber, std::string_view title) {
  return header({intItem(1, fileNumber, 4), textItem(34, title)});
}

Bytes fileWithBody(const Bytes& body) {
  return concat({header({textItem(0x22, "T"), intItem(9, sum16(body), 2)}), body});
}

std::string checksumWarning(const std::string& name, std::uint16_t headerSum) {
  char sum[8];
  // Pads to four digits, so a sum of 5 gives 0005; ffff and its closing zero byte still fit in
  // sum.
  std::snprintf(sum, sizeof sum, "%04x", static_cast<unsigned>(headerSum));
  return "Warning: " + name + ": header checksum error (" + sum + ")\n";
}

std::string checksumWarning(const std::string& name, const std::vector<Bytes>& items,
                            Checksum checksum) {
  std::uint16_t headerSum = sum16(header(items, Checksum::Missing));
  if (checksum == Checksum::Wrong) {
    // That opening is the number 10, its high byte zero, and the length 2, so 12 is added; the
    // cast wraps at 65536.
    headerSum = static_cast<std::uint16_t>(headerSum + 10 + 2); // the checksum item's opening
  }
  return checksumWarning(name, headerSum);
}

std::string errorReport(const std::string& name, int error) {
  return name + ": " + std::strerror(error) + "\n";
}
