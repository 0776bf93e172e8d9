#include "listing/short_line.h"

#include <algorithm>
#include <cstring>

#include "header/item_catalogue.h"

namespace {

// The text is copied, not viewed: a later item of the header may refill the reader's buffer.
void copyText(LineText& field, const HeaderItem& item) {
  std::string_view text = item.text();
  std::memcpy(field.characters.data(), text.data(), text.size());
  field.length = static_cast<std::uint8_t>(text.size());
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
    if (line.titleText.length == 0) {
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
    if (line.fromText.length == 0) {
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
