#include <gtest/gtest.h>

#include "support/cleaning_in_memory.h"
#include "support/header_builder.h"

namespace {

Bytes numbered(std::uint32_t fileNumber, std::string_view title = "") {
  return header({intItem(1, fileNumber, 4), textItem(34, title)});
}

// A cleaning gives back the very bytes of its file exactly when the file is in ascending order
// with no number twice, no number 0 and nothing after its last header.
TEST(HeaderOrder, CleanedBytesAreTheFileExactlyWhenNothingMovesOrGoes) {
  struct Case {
    const char* name;
    Bytes directory;
    bool same;
  };
  const Case cases[] = {
      {"ascending", concat({numbered(1), numbered(2, "b"), numbered(0xFFFFFFFF)}), true},
      {"empty", {}, true},
      {"out of order", concat({numbered(2), numbered(1)}), false},
      {"a number twice", concat({numbered(1), numbered(1, "later"), numbered(2)}), false},
      {"number 0", concat({numbered(1), numbered(0), numbered(2)}), false},
      {"no number", concat({numbered(1), header({textItem(34, "x")}), numbered(2)}), false},
      {"a lone 0xAA after the last", concat({numbered(1), numbered(2), Bytes{0xAA}}), false},
  };
  for (const Case& one : cases) {
    InMemoryRun run = cleanInMemory(one.directory);
    ASSERT_EQ(run.status, 0) << one.name << ": " << run.err;
    ASSERT_TRUE(run.written.has_value()) << one.name;
    std::string original(one.directory.begin(), one.directory.end());
    EXPECT_EQ(*run.written == original, one.same) << one.name;
    EXPECT_EQ(run.unchanged, one.same) << one.name;
  }
}

} // namespace
