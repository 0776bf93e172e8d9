#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "header/item_catalogue.h"

namespace {

std::vector<std::string> namesWithFlag(std::uint8_t flag) {
  std::vector<std::string> names;
  for (const ItemDef& row : knownItemDefs()) {
    if ((row.flags & flag) != 0) {
      names.emplace_back(row.name);
    }
  }
  return names;
}

TEST(ItemCatalogue, UnknownNumbersYieldTheFallbackRow) {
  for (std::uint16_t number : {0x00, 0x0C, 0x0F, 0x1A, 0x27, 0x0101, 0x0126, 0xFFFF}) {
    const ItemDef& row = findItemDef(number);
    EXPECT_STREQ(row.name, "Unknown-Header-Type") << number;
    EXPECT_EQ(row.type, ITEM_RAW);
    EXPECT_EQ(row.flags, 0);
  }
  EXPECT_STREQ(findItemDef(0x26).name, "User-Filename");
  EXPECT_STREQ(findItemDef(0x01).name, "File-number");
}

TEST(ItemCatalogue, KnownRowsAscendFromFileNumberToUserFilename) {
  std::span<const ItemDef> rows = knownItemDefs();
  ASSERT_EQ(rows.size(), 28u);
  EXPECT_STREQ(rows.front().name, "File-number");
  EXPECT_STREQ(rows.back().name, "User-Filename");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    EXPECT_LT(rows[i - 1].id, rows[i].id);
    EXPECT_EQ(&findItemDef(rows[i].id), &rows[i]);
  }
}

TEST(ItemCatalogue, FlagsMarkExactlyTheirRows) {
  EXPECT_EQ(
      namesWithFlag(FLAG_SUPPRESSIBLE),
      (std::vector<std::string>{"File-name", "File-ext", "Last-modified-time", "Body-checksum",
                                "Header-checksum", "Body-offset", "AX25-Downloader", "Priority"}));
  EXPECT_EQ(namesWithFlag(FLAG_ASK),
            (std::vector<std::string>{"File-type", "Source", "Destination", "Priority",
                                      "Compression-type", "BBS-Message-Type", "Bulletin-ID",
                                      "Title", "Keywords"}));
  EXPECT_EQ(
      namesWithFlag(FLAG_BLANK_FILL),
      (std::vector<std::string>{"File-name", "File-ext", "AX25-Uploader", "AX25-Downloader"}));
  EXPECT_EQ(findItemDef(0x02).maxLength, 8);
  EXPECT_EQ(findItemDef(0x03).maxLength, 3);
  EXPECT_EQ(findItemDef(0x11).maxLength, 6);
  EXPECT_EQ(findItemDef(0x15).maxLength, 6);
}

} // namespace
