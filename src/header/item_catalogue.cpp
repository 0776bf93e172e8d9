/*
 * Holds the table that describes each item number, and the lookups over it. A search runs down the
 * rows and stops at the fallback row at the latest, whose id 0 serves as the end mark.
 */
#include "header/item_catalogue.h"

namespace {
constexpr std::uint8_t S = FLAG_SUPPRESSIBLE;
constexpr std::uint8_t M = FLAG_MANDATORY;
constexpr std::uint8_t A = FLAG_ASK;
constexpr std::uint8_t B = FLAG_BLANK_FILL;
} // namespace

// A new row goes before the fallback row, in number order, with the array size raised here and in
// the header; a row after the fallback would never be found. Flags combine as bits: S | M | B is
// 0x01 | 0x02 | 0x08 = 0x0B.
const std::array<ItemDef, 29> ItemCatalogue = {{
    {0x01, ITEM_LONG, M, 4, "File-number"},
    {0x02, ITEM_STRING, S | M | B, 8, "File-name"},
    {0x03, ITEM_STRING, S | M | B, 3, "File-ext"},
    {0x04, ITEM_LONG, M, 4, "File-size"},
    {0x05, ITEM_TIME, M, 4, "Create-time"},
    {0x06, ITEM_TIME, S | M, 4, "Last-modified-time"},
    {0x07, ITEM_SEU, M, 1, "SEU-flag"},
    {0x08, ITEM_BYTE, M | A, 1, "File-type"},
    {0x09, ITEM_WORD, S | M, 2, "Body-checksum"},
    {0x0A, ITEM_WORD, S | M, 2, "Header-checksum"},
    {0x0B, ITEM_WORD, S | M, 2, "Body-offset"},
    {0x10, ITEM_STRING, M | A, 0, "Source"},
    {0x11, ITEM_STRING, M | B, 6, "AX25-Uploader"},
    {0x12, ITEM_TIME, M, 4, "Upload-time"},
    {0x13, ITEM_BYTE, M, 1, "Download-count"},
    {0x14, ITEM_STRING, M | A, 0, "Destination"},
    {0x15, ITEM_STRING, S | M | B, 6, "AX25-Downloader"},
    {0x16, ITEM_TIME, M, 4, "Download-time"},
    {0x17, ITEM_TIME, M, 4, "Expire-time"},
    {0x18, ITEM_BYTE, S | M | A, 1, "Priority"},
    {0x19, ITEM_COMPRESSION, A, 1, "Compression-type"},
    {0x20, ITEM_STRING, A, 1, "BBS-Message-Type"},
    {0x21, ITEM_STRING, A, 0, "Bulletin-ID"},
    {0x22, ITEM_STRING, A, 0, "Title"},
    {0x23, ITEM_STRING, A, 0, "Keywords"},
    {0x24, ITEM_STRING, 0, 0, "File-Description"},
    {0x25, ITEM_STRING, 0, 0, "Compression-Description"},
    {0x26, ITEM_STRING, 0, 0, "User-Filename"},
    {0x00, ITEM_RAW, 0, 0, "Unknown-Header-Type"},
}};

const ItemDef& findItemDef(std::uint16_t number) {
  for (const ItemDef& row : ItemCatalogue) {
    // Number 0x0C, for example, equals no id and runs on to the row with id 0; number 0 gets that
    // row too.
    if (row.id == number || row.id == 0) {
      return row;
    }
  }
  return ItemCatalogue.back();
}

std::span<const ItemDef> knownItemDefs() {
  // Drops the last row, 29 - 1 = 28, so the fallback row has to stay last.
  return std::span<const ItemDef>(ItemCatalogue).first(ItemCatalogue.size() - 1);
}
