/*
 * Pins the item table's lookups: numbers without a row get a fallback row, and known rows are
 * unique and ascending.
 */
#include <gtest/gtest.h>

#include "pfh/catalogue.h"

namespace {

TEST(ItemCatalogue, UnknownNumbersYieldTheFallbackRow) {
  // 0x0101 and 0x0126 share their low byte with the known 0x01 and 0x26, so a lookup that cut
  // numbers to eight bits would fail.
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
  ASSERT_EQ(pfh::knownItemCount(), 28u);
  EXPECT_STREQ(pfh::knownItem(0).name, "File-number");
  EXPECT_STREQ(pfh::knownItem(27).name, "User-Filename");
  for (std::size_t i = 1; i < pfh::knownItemCount(); ++i) {
    EXPECT_LT(pfh::knownItem(i - 1).number, pfh::knownItem(i).number);
    // Comparing addresses demands the table's own row, not an equal copy.
    EXPECT_EQ(&pfh::findItemDef(pfh::knownItem(i).number), &pfh::knownItem(i));
  }
}

} // namespace
