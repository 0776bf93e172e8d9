#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "header/item_catalogue.h"
#include "support/header_builder.h"
#include "support/report_in_memory.h"

namespace {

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

// What -s leaves out, seen in the report of a header that holds one item of every known row.
TEST(ItemCatalogue, SuppressionHidesTheItemsAReaderRarelyNeeds) {
  std::vector<Bytes> items;
  for (const ItemDef& row : knownItemDefs()) {
    if (row.id != ID_HEADER_CHECKSUM) {
      items.push_back(item(row.id, {1}));
    }
  }
  Bytes file = header(items);
  auto namesShown = [&](bool suppress) {
    std::string out = reportInMemory(file, {.suppress = suppress, .headerOnly = true}, {}).out;
    std::vector<std::string> names;
    for (std::size_t start = 0; start < out.size(); start = out.find('\n', start) + 1) {
      names.push_back(out.substr(start, out.find(':', start) - start));
    }
    return names;
  };
  std::vector<std::string> all = namesShown(false);
  std::vector<std::string> kept = namesShown(true);
  std::vector<std::string> hidden;
  for (const std::string& name : all) {
    if (std::find(kept.begin(), kept.end(), name) == kept.end()) {
      hidden.push_back(name);
    }
  }
  ASSERT_EQ(all.size(), knownItemDefs().size());
  // In file order: header() puts the Header-checksum item last.
  EXPECT_EQ(hidden, (std::vector<std::string>{"File-name", "File-ext", "Last-modified-time",
                                              "Body-checksum", "Body-offset", "AX25-Downloader",
                                              "Priority", "Header-checksum"}));
}

} // namespace
