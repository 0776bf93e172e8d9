#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "header/header_order.h"

namespace {

// An entry as the cleaning keeps one: the order needs only the number and the offset.
struct DirEntry {
  std::uint32_t fileNumber = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

bool sameEntries(const std::vector<DirEntry>& left, const std::vector<DirEntry>& right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](const DirEntry& one, const DirEntry& other) {
                      return one.fileNumber == other.fileNumber && one.offset == other.offset;
                    });
}

// What the cleaning must keep: a stable sort by unsigned number, then the last of each number.
std::vector<DirEntry> reference(std::vector<DirEntry> entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const DirEntry& left, const DirEntry& right) {
    return left.fileNumber < right.fileNumber;
  });
  std::vector<DirEntry> kept;
  for (const DirEntry& entry : entries) {
    if (!kept.empty() && kept.back().fileNumber == entry.fileNumber) {
      kept.back() = entry;
    } else {
      kept.push_back(entry);
    }
  }
  return kept;
}

// Entries in reading order, offsets growing by varied lengths, numbered by pick.
template <typename Pick> std::vector<DirEntry> entries(std::size_t count, Pick pick) {
  std::vector<DirEntry> made;
  std::size_t offset = 0;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t length = 17 + i % 200;
    made.push_back({static_cast<std::uint32_t>(pick(i)), offset, length});
    offset += length;
  }
  return made;
}

TEST(HeaderOrder, KeepsWhatAStableSortKeeps) {
  std::mt19937 random(4242);
  auto any = [&](std::size_t) { return static_cast<std::uint32_t>(random()); };
  auto few = [&](std::size_t) { return static_cast<std::uint32_t>(random() % 50); };
  // Numbers that differ only in their high bytes, or only in their low byte, so that the sort
  // skips some of its passes.
  auto highOnly = [&](std::size_t) { return static_cast<std::uint32_t>(random() % 7) << 24; };
  auto lowOnly = [&](std::size_t) { return 0x12345600u + random() % 256; };
  auto lowTwo = [&](std::size_t) { return static_cast<std::uint32_t>(random() % 65536); };
  auto ascending = [](std::size_t i) { return static_cast<std::uint32_t>(i + 1); };
  auto descending = [](std::size_t i) { return static_cast<std::uint32_t>(100000 - i); };
  auto ascendingRepeats = [](std::size_t i) { return static_cast<std::uint32_t>(i / 3); };
  auto signEdge = [](std::size_t i) {
    const std::uint32_t numbers[] = {0x80000000, 0xFFFFFFFF, 0x7FFFFFFF, 1, 0xFFFFFFFF};
    return numbers[i % 5];
  };
  struct Case {
    const char* name;
    std::vector<DirEntry> entries;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"one", entries(1, any)},
      {"two falling", entries(2, descending)},
      {"random", entries(5000, any)},
      {"many random", entries(200000, any)},
      {"few numbers", entries(3000, few)},
      {"high bytes only", entries(3000, highOnly)},
      {"low byte only", entries(3000, lowOnly)},
      {"low two bytes", entries(100000, lowTwo)},
      {"ascending", entries(5000, ascending)},
      {"descending", entries(5000, descending)},
      {"ascending with repeats", entries(5000, ascendingRepeats)},
      {"sign edge", entries(10, signEdge)},
  };
  for (Case& one : cases) {
    std::vector<DirEntry> expected = reference(one.entries);
    bool unchanged = sameEntries(expected, one.entries);
    HeaderOrder order = orderByNumberKeepingLast(one.entries);
    EXPECT_TRUE(sameEntries(one.entries, expected)) << one.name;
    EXPECT_EQ(order == HeaderOrder::Unchanged, unchanged) << one.name;
  }
}

} // namespace
