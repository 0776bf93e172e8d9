#include "listing/short_line.h"

#include <algorithm>
#include <cstring>

#include "header/item_catalogue.h"

namespace {

// The whole value with its zero byte: the field then reads as the item's text, and the copy
// needs no search for the text's end.
void copyText(LineText& field, const HeaderItem& item) {
  std::memcpy(field.data(), item.value.data(), item.length + 1);
}

// Later items of a header replace earlier ones, except the two that only fill an empty field.
void takeItem(const HeaderItem& item, ShortLine& line, std::uint32_t& hightime) {
  switch (item.number) {
  case ID_FILE_NUMBER:
    line.fileNumber = item.integer;
    break;
  case ID_FILE_NAME:
  case ID_TITLE:
    copyText(line.titleText, item);
    break;
  case ID_USER_FILENAME:
    if (line.titleText[0] == '\0') {
      copyText(line.titleText, item);
    }
    break;
  case ID_FILE_SIZE:
    line.fileLength = item.integer;
    break;
  case ID_CREATE_TIME:
    line.fileTime = item.integer;
    break;
  case ID_UPLOAD_TIME:
    line.fileTime = item.integer;
    hightime = std::max(hightime, item.integer);
    break;
  case ID_FILE_TYPE:
    line.fileType = static_cast<std::uint8_t>(item.integer);
    break;
  case ID_SOURCE:
    copyText(line.fromText, item);
    break;
  case ID_AX25_UPLOADER:
    if (line.fromText[0] == '\0') {
      copyText(line.fromText, item);
    }
    break;
  case ID_DESTINATION:
    copyText(line.toText, item);
    break;
  default:
    break;
  }
}

} // namespace

HeaderStep readShortLine(HeaderWalker& walker, ShortLine& line, std::uint32_t& hightime) {
  HeaderStep step;
  while ((step = walker.next()) == HeaderStep::Item) {
    takeItem(walker.item(), line, hightime);
  }
  return step;
}
