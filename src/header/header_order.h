#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

// The order of a directory file's headers as the cleaning writes them back: ascending unsigned
// file number, one header per number, the one read last. Entry is any type with a fileNumber
// and an offset (where the header lies in reading order; a later header has a larger one).
//
// A file that is already in order, as a cleaned file is, is seen in one pass and not sorted.
// Otherwise a radix sort puts the entries in order by one byte of the number at a time, from the
// highest, moving them within the list itself: a few passes over them whatever their order was
// (a comparison sort of a million entries takes twenty), and no second list, which for the
// smallest headers would weigh as much as the file. That sort is not stable, so of one number
// the entry with the largest offset is kept, not the last in the sorted run.

enum class HeaderOrder {
  Unchanged, // already ascending, no number twice: the entries are as they came
  Reordered, // sorted, or headers replaced by later ones of their number
};

namespace header_order_detail {

constexpr std::size_t FEW_ENTRIES = 32; // fewer are put in order by insertion

template <typename Entry> unsigned digitOf(const Entry& entry, int shift) {
  return (entry.fileNumber >> shift) & 0xFF;
}

// Sorts by the number's byte at shift and, within each bucket, by the bytes below it.
template <typename Entry> void radixSortByNumber(Entry* first, Entry* last, int shift) {
  auto size = static_cast<std::size_t>(last - first);
  if (size < FEW_ENTRIES) {
    for (Entry* place = first + 1; place < last; ++place) {
      Entry moving = *place;
      Entry* hole = place;
      for (; hole > first && hole[-1].fileNumber > moving.fileNumber; --hole) {
        *hole = hole[-1];
      }
      *hole = moving;
    }
    return;
  }
  std::array<std::size_t, 256> ends{};
  for (const Entry* entry = first; entry < last; ++entry) {
    ++ends[digitOf(*entry, shift)];
  }
  std::array<std::size_t, 256> next{};
  std::size_t start = 0;
  for (std::size_t digit = 0; digit < 256; ++digit) {
    next[digit] = start;
    start += ends[digit];
    ends[digit] = start;
  }
  const std::array<std::size_t, 256> starts = next;
  // Each entry is swapped straight into its bucket; a bucket is done when its next slot meets
  // its end. A byte that all entries share moves nothing.
  for (unsigned digit = 0; digit < 256; ++digit) {
    while (next[digit] < ends[digit]) {
      Entry moving = first[next[digit]];
      for (unsigned home = digitOf(moving, shift); home != digit; home = digitOf(moving, shift)) {
        std::swap(moving, first[next[home]++]);
      }
      first[next[digit]++] = moving;
    }
  }
  if (shift == 0) {
    return;
  }
  for (std::size_t digit = 0; digit < 256; ++digit) {
    if (ends[digit] - starts[digit] > 1) {
      radixSortByNumber(first + starts[digit], first + ends[digit], shift - 8);
    }
  }
}

// Of each run of one number keeps the entry read last: the one with the largest offset. Returns
// the end of the entries kept, from first on.
template <typename Entry> Entry* keepLastOfEachRun(Entry* first, Entry* last) {
  Entry* kept = first;
  for (Entry* entry = first; entry < last; ++kept) {
    Entry latest = *entry;
    for (++entry; entry < last && entry->fileNumber == latest.fileNumber; ++entry) {
      if (entry->offset > latest.offset) {
        latest = *entry;
      }
    }
    *kept = latest;
  }
  return kept;
}

} // namespace header_order_detail

// The same for the entries from first to last, all of whose numbers share the bits above the
// byte at shift: returns the end of the entries kept, and whether any moved or went.
template <typename Entry>
std::pair<Entry*, HeaderOrder> orderByNumberKeepingLast(Entry* first, Entry* last, int shift) {
  using namespace header_order_detail;
  bool sorted = std::is_sorted(first, last, [](const Entry& one, const Entry& other) {
    return one.fileNumber < other.fileNumber;
  });
  if (!sorted) {
    radixSortByNumber(first, last, shift);
  }
  Entry* kept = keepLastOfEachRun(first, last);
  return {kept, sorted && kept == last ? HeaderOrder::Unchanged : HeaderOrder::Reordered};
}

template <typename Entry> HeaderOrder orderByNumberKeepingLast(std::vector<Entry>& entries) {
  auto [kept, order] =
      orderByNumberKeepingLast(entries.data(), entries.data() + entries.size(), 24);
  entries.resize(static_cast<std::size_t>(kept - entries.data()));
  return order;
}
