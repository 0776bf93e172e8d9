#include "text/short_line.h"

#include <algorithm>

#include "pfh/catalogue.h"

namespace {

constexpr std::uint64_t bitOf(std::uint16_t number) {
  return std::uint64_t{1} << (number & 63U);
}

constexpr std::uint64_t LISTED_NUMBERS =
    bitOf(pfh::ID_FILE_NUMBER) | bitOf(pfh::ID_FILE_NAME) | bitOf(pfh::ID_TITLE) |
    bitOf(pfh::ID_USER_FILENAME) | bitOf(pfh::ID_FILE_SIZE) | bitOf(pfh::ID_CREATE_TIME) |
    bitOf(pfh::ID_UPLOAD_TIME) | bitOf(pfh::ID_FILE_TYPE) | bitOf(pfh::ID_SOURCE) |
    bitOf(pfh::ID_AX25_UPLOADER) | bitOf(pfh::ID_DESTINATION);

// Later items of a header replace earlier ones, except the two that only fill an empty field.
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
  std::span<const unsigned char> bytes = header.bytes();
  line.bytesEnd = bytes.data() + bytes.size();
  for (pfh::Item item : header) {
    // One bit test on the number's low six bits passes over most of the items the line does not
    // show, before the switch that tells the rest apart.
    if (((LISTED_NUMBERS >> (item.number & 63U)) & 1U) != 0) {
      takeItem(item, line);
    }
  }
  return line;
}
