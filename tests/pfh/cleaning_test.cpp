#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "pfh/cleaning.h"
#include "support/header_builder.h"

namespace {

// The title tells headers of one number apart and gives them different lengths, so that a mixed-up
// offset shows.
Bytes numbered(std::uint32_t fileNumber, std::string_view title = "") {
  return header({intItem(1, fileNumber, 4), textItem(34, title)});
}

struct KeptAt {
  std::uint32_t fileNumber;
  std::uint64_t offset;
  bool operator==(const KeptAt&) const = default;
};

std::vector<KeptAt> keptOf(const pfh::CleaningPlan& plan) {
  std::vector<KeptAt> kept;
  for (const pfh::KeptHeader& header : plan.kept) {
    kept.push_back({header.fileNumber, header.offset});
  }
  return kept;
}

struct DroppedAt {
  pfh::DropReason reason;
  std::uint64_t offset;
  std::uint64_t length;
  bool operator==(const DroppedAt&) const = default;
};

std::vector<DroppedAt> droppedOf(const pfh::CleaningPlan& plan) {
  std::vector<DroppedAt> dropped;
  for (const pfh::DroppedHeader& header : plan.dropped) {
    dropped.push_back({header.reason, header.offset, header.length});
  }
  return dropped;
}

// Which header of each number is kept, where it lies, what is dropped and why, and whether the
// file is clean already.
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
    std::vector<DroppedAt> dropped;
  };
  using enum pfh::DropReason;
  const Case cases[] = {
      {"in order", concat({one, two}), {{1, 0}, {2, one.size()}}, true, {}},
      {"empty", {}, {}, true, {}},
      {"out of order", concat({two, one}), {{1, two.size()}, {2, 0}}, false, {}},
      {"the later of one number",
       concat({two, one, twoLater}),
       {{1, two.size()}, {2, two.size() + one.size()}},
       false,
       {{Superseded, 0, two.size()}}},
      {"number 0 dropped",
       concat({zero, one}),
       {{1, zero.size()}},
       false,
       {{Unnumbered, 0, zero.size()}}},
      {"a lone 0xAA at the end dropped",
       concat({one, Bytes{0xAA}}),
       {{1, 0}},
       false,
       {{TrailingBytes, one.size(), 1}}},
  };
  for (const Case& test : cases) {
    pfh::DirectoryCleaning cleaning(test.directory);
    ASSERT_EQ(cleaning.verdict().fault, pfh::DirectoryFault::None) << test.what;
    EXPECT_EQ(cleaning.alreadyClean(), test.alreadyClean) << test.what;
    pfh::CleaningPlan plan = cleaning.plan();
    EXPECT_EQ(keptOf(plan), test.kept) << test.what;
    EXPECT_EQ(droppedOf(plan), test.dropped) << test.what;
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
    // The offset is where the faulty header starts, even when the bytes run out further on.
    EXPECT_EQ(verdict.offset, test.offset) << test.what;
    EXPECT_FALSE(cleaning.alreadyClean()) << test.what;
  }
  pfh::DirectoryCleaning failed(wrong);
  // The header ends with the two-byte checksum value and the three zero bytes of the terminator,
  // so the value lies five and four bytes from the end. Zeroed, it adds nothing to the plain sum.
  Bytes summed = wrong;
  summed[summed.size() - 5] = 0; // the Header-checksum value, which the sum leaves out
  summed[summed.size() - 4] = 0;
  EXPECT_EQ(failed.verdict().faultySum, sum16(summed));
}

// Random directories of short headers (gathered a range of numbers at a time) and long ones
// (held at once), numbers repeated and 0 among them: the plan's kept headers are the bytes
// writeCleaned() gives, and kept and dropped together cover every byte of the file once.
TEST(DirectoryCleaning, ThePlanAccountsForEveryByteAsTheCleaningWritesIt) {
  std::mt19937 random(30);
  for (int round = 0; round < 40; ++round) {
    Bytes directory;
    for (int count = static_cast<int>(random() % 300); count > 0; --count) {
      std::string title(round % 2 == 0 ? 0 : 40 + random() % 40, 't');
      Bytes header = numbered(random() % 50, title);
      directory.insert(directory.end(), header.begin(), header.end());
    }
    if (random() % 4 == 0) {
      directory.push_back(0xAA);
    }
    pfh::DirectoryCleaning cleaning(directory);
    ASSERT_EQ(cleaning.verdict().fault, pfh::DirectoryFault::None);
    Bytes written;
    ASSERT_TRUE(cleaning.writeCleaned([&written](std::span<const unsigned char> run) {
      written.insert(written.end(), run.begin(), run.end());
      return true;
    }));
    pfh::CleaningPlan plan = cleaning.plan();
    Bytes planned;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> covered;
    for (const pfh::KeptHeader& kept : plan.kept) {
      planned.insert(planned.end(), directory.begin() + static_cast<long>(kept.offset),
                     directory.begin() + static_cast<long>(kept.offset + kept.length));
      covered.emplace_back(kept.offset, kept.length);
    }
    EXPECT_EQ(planned, written) << "round " << round;
    for (const pfh::DroppedHeader& dropped : plan.dropped) {
      covered.emplace_back(dropped.offset, dropped.length);
    }
    std::sort(covered.begin(), covered.end());
    std::uint64_t end = 0;
    for (auto [offset, length] : covered) {
      EXPECT_EQ(offset, end) << "round " << round;
      end = offset + length;
    }
    EXPECT_EQ(end, directory.size()) << "round " << round;
  }
}

// The bytes belong to the caller, who may change them after the check; the walk then stops
// where they no longer hold a header instead of stepping on the spot.
TEST(DirectoryCleaning, BytesChangedAfterTheCheckEndTheWalk) {
  const Bytes one = numbered(1);
  Bytes directory = concat({numbered(2), one});
  pfh::DirectoryCleaning cleaning(directory);
  ASSERT_FALSE(cleaning.alreadyClean());
  std::fill(directory.begin(), directory.end(), 0);
  EXPECT_EQ(keptOf(cleaning.plan()), std::vector<KeptAt>{});
}

} // namespace
