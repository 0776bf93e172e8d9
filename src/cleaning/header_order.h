#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The order of a directory file's headers as the cleaning writes them back: ascending unsigned
// file number, one header per number, the one read last. Entry is any type with a fileNumber
// and an offset (where the header lies in reading order; a later header has a larger one).
//
// A file that is already in order, as a cleaned file is, is seen in one pass and not sorted.
// Otherwise a least-significant-digit radix sort, one byte of the number per pass, puts the
// entries in order in four passes over them, whatever their order was; a comparison sort of a
// million entries takes twenty. A pass whose byte is the same in every entry is skipped.

enum class HeaderOrder {
  Unchanged, // already ascending, no number twice: the entries are as they came
  Reordered, // sorted, or headers replaced by later ones of their number
};

namespace header_order_detail {

template <typename Entry> bool numbersNeverFall(const std::vector<Entry>& entries) {
  for (std::size_t i = 1; i < entries.size(); ++i) {
    if (entries[i].fileNumber < entries[i - 1].fileNumber) {
      return false;
    }
  }
  return true;
}

template <typename Entry> void radixSortByNumber(std::vector<Entry>& entries) {
  constexpr int PASSES = 4;
  std::array<std::array<std::size_t, 256>, PASSES> counts{};
  for (const Entry& entry : entries) {
    for (int pass = 0; pass < PASSES; ++pass) {
      ++counts[pass][(entry.fileNumber >> (8 * pass)) & 0xFF];
    }
  }
  std::vector<Entry> scratch(entries.size());
  for (int pass = 0; pass < PASSES; ++pass) {
    std::array<std::size_t, 256>& count = counts[pass];
    if (count[(entries.front().fileNumber >> (8 * pass)) & 0xFF] == entries.size()) {
      continue;
    }
    std::size_t start = 0;
    for (std::size_t& slot : count) {
      std::size_t size = slot;
      slot = start;
      start += size;
    }
    for (const Entry& entry : entries) {
      scratch[count[(entry.fileNumber >> (8 * pass)) & 0xFF]++] = entry;
    }
    entries.swap(scratch);
  }
}

// Of each run of one number keeps the entry read last: the largest offset, so that the result
// does not rest on the sort being stable.
template <typename Entry> bool keepLastOfEachRun(std::vector<Entry>& entries) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++kept) {
    Entry last = entries[i];
    for (++i; i < entries.size() && entries[i].fileNumber == last.fileNumber; ++i) {
      if (entries[i].offset > last.offset) {
        last = entries[i];
      }
    }
    entries[kept] = last;
  }
  bool dropped = kept != entries.size();
  entries.resize(kept);
  return dropped;
}

} // namespace header_order_detail

template <typename Entry> HeaderOrder orderByNumberKeepingLast(std::vector<Entry>& entries) {
  using namespace header_order_detail;
  bool sorted = numbersNeverFall(entries);
  if (!sorted) {
    radixSortByNumber(entries);
  }
  bool dropped = keepLastOfEachRun(entries);
  return sorted && !dropped ? HeaderOrder::Unchanged : HeaderOrder::Reordered;
}
