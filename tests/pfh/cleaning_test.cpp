#include <gtest/gtest.h>

#include "pfh/cleaning.h"
#include "support/header_builder.h"

namespace {

Bytes numbered(std::uint32_t fileNumber, std::string_view title = "") {
  return header({intItem(1, fileNumber, 4), textItem(34, title)});
}

struct KeptAt {
  std::uint32_t fileNumber;
  std::uint64_t offset;
  bool operator==(const KeptAt&) const = default;
};

std::vector<KeptAt> keptOf(pfh::DirectoryCleaning& cleaning) {
  std::vector<KeptAt> kept;
  for (const pfh::KeptHeader& header : cleaning.keptHeaders()) {
    kept.push_back({header.fileNumber, header.offset});
  }
  return kept;
}

// Which header of each number is kept, where it lies, and whether the file is clean already.
TEST(DirectoryCleaning, KeepsTheLastHeaderOfEachNumberInOrder) {
  const Bytes one = numbered(1);
  const Bytes two = numbered(2, "two");
  const Bytes twoLater = numbered(2, "two, later");
  const Bytes zero = numbered(0);
  struct Case {
    const char* what;
    Bytes directory;
    std::vector<KeptAt> kept;
    bool alreadyClean;
  };
  const Case cases[] = {
      {"in order", concat({one, two}), {{1, 0}, {2, one.size()}}, true},
      {"empty", {}, {}, true},
      {"out of order", concat({two, one}), {{1, two.size()}, {2, 0}}, false},
      {"the later of one number",
       concat({two, one, twoLater}),
       {{1, two.size()}, {2, two.size() + one.size()}},
       false},
      {"number 0 dropped", concat({zero, one}), {{1, zero.size()}}, false},
      {"a lone 0xAA at the end dropped", concat({one, Bytes{0xAA}}), {{1, 0}}, false},
  };
  for (const Case& test : cases) {
    pfh::DirectoryCleaning cleaning(test.directory);
    ASSERT_EQ(cleaning.verdict().fault, pfh::DirectoryFault::None) << test.what;
    EXPECT_EQ(cleaning.alreadyClean(), test.alreadyClean) << test.what;
    EXPECT_EQ(keptOf(cleaning), test.kept) << test.what;
  }
}

// A fault says where it is; a failed check also gives the sum the header's bytes make.
TEST(DirectoryCleaning, AFaultSaysWhatAndWhere) {
  const Bytes one = numbered(1);
  const Bytes wrong = header({intItem(1, 2, 4)}, Checksum::Wrong);
  struct Case {
    const char* what;
    Bytes directory;
    pfh::DirectoryFault fault;
    std::uint64_t offset;
  };
  const Case cases[] = {
      {"stray bytes", concat({one, bytesOf("x")}), pfh::DirectoryFault::StrayBytes, one.size()},
      {"a failed check", concat({one, wrong}), pfh::DirectoryFault::FailedCheck, one.size()},
      {"cut short", concat({one, Bytes(one.begin(), one.end() - 1)}), pfh::DirectoryFault::CutShort,
       one.size()},
  };
  for (const Case& test : cases) {
    pfh::DirectoryCleaning cleaning(test.directory);
    pfh::DirectoryVerdict verdict = cleaning.verdict();
    EXPECT_EQ(verdict.fault, test.fault) << test.what;
    EXPECT_EQ(verdict.offset, test.offset) << test.what;
    EXPECT_FALSE(cleaning.alreadyClean()) << test.what;
  }
  pfh::DirectoryCleaning failed(wrong);
  Bytes summed = wrong;
  summed[summed.size() - 5] = 0; // the Header-checksum value, which the sum leaves out
  summed[summed.size() - 4] = 0;
  EXPECT_EQ(failed.verdict().faultySum, sum16(summed));
}

// The bytes belong to the caller, who may change them after the check; the walk then stops
// where they no longer hold a header instead of stepping on the spot.
TEST(DirectoryCleaning, BytesChangedAfterTheCheckEndTheWalk) {
  const Bytes one = numbered(1);
  Bytes directory = concat({numbered(2), one});
  pfh::DirectoryCleaning cleaning(directory);
  ASSERT_FALSE(cleaning.alreadyClean());
  std::fill(directory.begin(), directory.end(), 0);
  EXPECT_EQ(keptOf(cleaning), std::vector<KeptAt>{});
}

} // namespace
