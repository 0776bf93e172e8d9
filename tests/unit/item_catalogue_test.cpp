#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "pfh/catalogue.h"
#include "support/header_builder.h"
#include "support/report_in_memory.h"

namespace {

// What -s leaves out, seen in the report of a header that holds one item of every known row.
TEST(ItemCatalogue, SuppressionHidesTheItemsAReaderRarelyNeeds) {
  std::vector<Bytes> items;
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    if (row.number != pfh::ID_HEADER_CHECKSUM) {
      items.push_back(item(row.number, {1}));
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
  ASSERT_EQ(all.size(), pfh::knownItems().size());
  // In file order: header() puts the Header-checksum item last.
  EXPECT_EQ(hidden, (std::vector<std::string>{"File-name", "File-ext", "Last-modified-time",
                                              "Body-checksum", "Body-offset", "AX25-Downloader",
                                              "Priority", "Header-checksum"}));
}

} // namespace
