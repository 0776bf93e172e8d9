/*
 * Checks that a lookup by item number gives either the number's own row or one shared fallback,
 * and that the known rows are sorted.
 */
#include <gtest/gtest.h>

#include "pfh/catalogue.h"

namespace {

TEST(ItemCatalogue, UnknownNumbersYieldTheFallbackRow) {
  for (std::uint16_t number : {0x00, 0x0C, 0x0F, 0x1A, 0x27, 0x0101, 0x0126, 0xFFFF}) {
    const pfh::ItemDef& row = pfh::findItemDef(number);
    EXPECT_STREQ(row.name, "Unknown-Header-Type") << number;
    EXPECT_EQ(row.type, pfh::ValueType::Raw);
    EXPECT_FALSE(row.suppressible || row.mandatory || row.asked || row.blankFill);
  }
  EXPECT_STREQ(pfh::findItemDef(0x26).name, "User-Filename");
  EXPECT_STREQ(pfh::findItemDef(0x01).name, "File-number");
}

TEST(ItemCatalogue, KnownRowsAscendFromFileNumberToUserFilename) {
  std::span<const pfh::ItemDef> rows = pfh::knownItems();
  ASSERT_EQ(rows.size(), 28u);
  EXPECT_STREQ(rows.front().name, "File-number");
  EXPECT_STREQ(rows.back().name, "User-Filename");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    // Strictly less, so a number listed twice fails as well.
    EXPECT_LT(rows[i - 1].number, rows[i].number);
    // Comparing addresses shows that the lookup returns the table's own row, not a copy.
    EXPECT_EQ(&pfh::findItemDef(rows[i].number), &rows[i]);
  }
}

} // namespace
