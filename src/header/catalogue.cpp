/*
 * Keeps the header items in one constant table and answers lookups by index, by number and by name
 * from it. The last row, numbered 0, stands for every number the table lacks, so a lookup by
 * number always yields a row, while a lookup by name can fail. The count, the number lookup and
 * the name lookup all rely on that row staying last.
 */
#include "pfh/catalogue.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "pfh/values.h"

namespace pfh {

namespace {

using enum ValueType;

// The rows as data: number, type, suppressible, mandatory, asked, blank-filled, length, name.
constexpr std::array<ItemDef, 29> CATALOGUE = {{
    {0x01, Long, false, true, false, false, 4, "File-number"},
    {0x02, Text, true, true, false, true, 8, "File-name"},
    {0x03, Text, true, true, false, true, 3, "File-ext"},
    {0x04, Long, false, true, false, false, 4, "File-size"},
    {0x05, Time, false, true, false, false, 4, "Create-time"},
    {0x06, Time, true, true, false, false, 4, "Last-modified-time"},
    {0x07, Seu, false, true, false, false, 1, "SEU-flag"},
    {0x08, Byte, false, true, true, false, 1, "File-type"},
    {0x09, Word, true, true, false, false, 2, "Body-checksum"},
    {0x0A, Word, true, true, false, false, 2, "Header-checksum"},
    {0x0B, Word, true, true, false, false, 2, "Body-offset"},
    {0x10, Text, false, true, true, false, 0, "Source"},
    {0x11, Text, false, true, false, true, 6, "AX25-Uploader"},
    {0x12, Time, false, true, false, false, 4, "Upload-time"},
    {0x13, Byte, false, true, false, false, 1, "Download-count"},
    {0x14, Text, false, true, true, false, 0, "Destination"},
    {0x15, Text, true, true, false, true, 6, "AX25-Downloader"},
    {0x16, Time, false, true, false, false, 4, "Download-time"},
    {0x17, Time, false, true, false, false, 4, "Expire-time"},
    {0x18, Byte, true, true, true, false, 1, "Priority"},
    {0x19, Compression, false, false, true, false, 1, "Compression-type"},
    {0x20, Text, false, false, true, false, 1, "BBS-Message-Type"},
    {0x21, Text, false, false, true, false, 0, "Bulletin-ID"},
    {0x22, Text, false, false, true, false, 0, "Title"},
    {0x23, Text, false, false, true, false, 0, "Keywords"},
    {0x24, Text, false, false, false, false, 0, "File-Description"},
    {0x25, Text, false, false, false, false, 0, "Compression-Description"},
    {0x26, Text, false, false, false, false, 0, "User-Filename"},
    {0x00, Raw, false, false, false, false, 0, "Unknown-Header-Type"},
}};

} // namespace

std::size_t knownItemCount() {
  // The closing row is left out: 29 rows give 28 known items, at indexes 0 to 27.
  return CATALOGUE.size() - 1;
}

// The index is not checked: it must be below knownItemCount().
const ItemDef& knownItem(std::size_t index) {
  return CATALOGUE[index];
}

const ItemDef& findItemDef(std::uint16_t number) {
  for (const ItemDef& row : CATALOGUE) {
    // The row numbered 0 matches any number, so it ends the search: 0x0C equals no row before it
    // and gets the Raw row.
    if (row.number == number || row.number == 0) {
      return row;
    }
  }
  return CATALOGUE.back();
}

// Walks the table itself, as the number's lookup does: a name is looked up for every header a
// script asks of by name.
const ItemDef* findItemDef(std::string_view name) {
  // Stops before the closing row, so its name is not found.
  for (std::size_t index = 0; index + 1 < CATALOGUE.size(); ++index) {
    std::string_view rowName = CATALOGUE[index].name;
    // Equal sizes are tested first, since std::equal reads as many characters of rowName as name
    // has.
    if (rowName.size() == name.size() &&
        std::equal(name.begin(), name.end(), rowName.begin(), [](char left, char right) {
          // std::tolower is undefined for a negative char, hence the casts.
          return std::tolower(static_cast<unsigned char>(left)) ==
                 std::tolower(static_cast<unsigned char>(right));
        })) {
      return &CATALOGUE[index];
    }
  }
  return nullptr;
}

} // namespace pfh
