#include "text/short_line.h"

#include <algorithm>

#include "pfh/catalogue.h"

namespace {

void takeItem(const pfh::Item& item, ShortLine& line) {
  LineText text{item.value.data(), item.length()};
  switch (item.number) {
  case pfh::ID_FILE_NUMBER:
    line.fileNumber = item.integer();
    break;
  case pfh::ID_FILE_NAME:
  case pfh::ID_TITLE:
    line.titleText = text;
    break;
  case pfh::ID_USER_FILENAME:
    if (line.titleText.empty()) {
      line.titleText = text;
    }
    break;
  case pfh::ID_FILE_SIZE:
    line.fileLength = item.integer();
    break;
  case pfh::ID_CREATE_TIME:
    line.fileTime = item.integer();
    break;
  case pfh::ID_UPLOAD_TIME:
    line.fileTime = item.integer();
    line.latestUpload = std::max(line.latestUpload, line.fileTime);
    break;
  case pfh::ID_FILE_TYPE:
    line.fileType = static_cast<std::uint8_t>(item.integer());
    break;
  case pfh::ID_SOURCE:
    line.fromText = text;
    break;
  case pfh::ID_AX25_UPLOADER:
    if (line.fromText.empty()) {
      line.fromText = text;
    }
    break;
  case pfh::ID_DESTINATION:
    line.toText = text;
    break;
  default:
    break;
  }
}

} // namespace

ShortLine shortLineOf(const pfh::HeaderView& header) {
  ShortLine line;
  for (pfh::Item item : header) {
    takeItem(item, line);
  }
  return line;
}
