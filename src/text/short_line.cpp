/*
 * Gathers the fields of one listing line from a header's items. The constructor passes the base
 * class a bit mask of the item numbers wanted, and each item handed over then updates the line.
 * Texts are kept as pointers into the item's bytes, not copied.
 */
#include "text/short_line.h"

#include <algorithm>

#include "pfh/catalogue.h"

namespace {

// Numbers 64 apart share a bit: 1 and 65 both give 2. The switch in item therefore still compares
// the whole number.
constexpr std::uint64_t bitOf(std::uint16_t number) {
  return std::uint64_t{1} << (number & 63U);
}

constexpr std::uint64_t LISTED_NUMBERS =
    bitOf(pfh::ID_FILE_NUMBER) | bitOf(pfh::ID_FILE_NAME) | bitOf(pfh::ID_TITLE) |
    bitOf(pfh::ID_USER_FILENAME) | bitOf(pfh::ID_FILE_SIZE) | bitOf(pfh::ID_CREATE_TIME) |
    bitOf(pfh::ID_UPLOAD_TIME) | bitOf(pfh::ID_FILE_TYPE) | bitOf(pfh::ID_SOURCE) |
    bitOf(pfh::ID_AX25_UPLOADER) | bitOf(pfh::ID_DESTINATION);

} // namespace

LineItems::LineItems() : ItemVisitor(LISTED_NUMBERS) {}

// Later items of a header replace earlier ones, except the two that only fill an empty field.
void LineItems::item(const pfh::Item& item) {
  ShortLine& line = line_;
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
    // Uploads of 500 then 300 leave fileTime at 300 but latestUpload at 500.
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
