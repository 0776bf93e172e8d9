#include <algorithm>
#include <cstring>

#include "header/item_catalogue.h"
#include "listing/short_line.h"

namespace {

std::uint32_t integerOf(const HeaderItem& item) {
  return item.integer;
}
std::uint32_t integerOf(const BufferedItem& item) {
  return item.integer();
}

// Later items of a header replace earlier ones, except the two that only fill an empty field.
// Item is an item of a buffered header or the walker's item; a text is taken as a view.
template <typename Item> void takeItem(const Item& item, ShortLine& line) {
  LineText text{item.value, item.length};
  switch (item.number) {
  case ID_FILE_NUMBER:
    line.fileNumber = integerOf(item);
    break;
  case ID_FILE_NAME:
  case ID_TITLE:
    line.titleText = text;
    break;
  case ID_USER_FILENAME:
    if (line.titleText.empty()) {
      line.titleText = text;
    }
    break;
  case ID_FILE_SIZE:
    line.fileLength = integerOf(item);
    break;
  case ID_CREATE_TIME:
    line.fileTime = integerOf(item);
    break;
  case ID_UPLOAD_TIME:
    line.fileTime = integerOf(item);
    line.latestUpload = std::max(line.latestUpload, line.fileTime);
    break;
  case ID_FILE_TYPE:
    line.fileType = static_cast<std::uint8_t>(integerOf(item));
    break;
  case ID_SOURCE:
    line.fromText = text;
    break;
  case ID_AX25_UPLOADER:
    if (line.fromText.empty()) {
      line.fromText = text;
    }
    break;
  case ID_DESTINATION:
    line.toText = text;
    break;
  default:
    break;
  }
}

// The walker's item lasts only until its next step: a text just taken from it is copied.
void keepText(LineText& field, std::array<unsigned char, 255>& room, const HeaderItem& item) {
  if (field.value == item.value) {
    std::memcpy(room.data(), item.value, item.length);
    field.value = room.data();
  }
}

} // namespace

HeaderStep readShortLine(HeaderWalker& walker, ShortLine& line, LineTextRoom& room) {
  line = {};
  // A header that lies whole in the reader's buffer, as nearly every header of a directory file
  // does, is read in one pass with its texts left where they lie; the others item by item.
  if (walker.takeBufferedHeader([&line](const BufferedItem& item) { takeItem(item, line); })) {
    return HeaderStep::Whole;
  }
  line = {};
  HeaderStep step;
  while ((step = walker.next()) == HeaderStep::Item) {
    const HeaderItem& item = walker.item();
    takeItem(item, line);
    keepText(line.toText, room.to, item);
    keepText(line.fromText, room.from, item);
    keepText(line.titleText, room.title, item);
  }
  return step;
}
