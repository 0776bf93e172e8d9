#pragma once

// What the cleaning of a directory file keeps while it lives, and the walks and the writing that
// both the one walk (directory_cleaning.cpp) and the walk in parts (cleaning_in_parts.cpp) do.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "header/header_order.h"
#include "header/header_walk.h"
#include "header/number_ranges.h"
#include "pfh/cleaning.h"

namespace pfh {

// How many entries ahead the header bytes are asked for: in a file that was out of order each
// header lies elsewhere, and waiting for each one in turn would cost most of the writing.
constexpr std::size_t PREFETCH_AHEAD = 16;
constexpr std::size_t CACHE_LINE = 64;
// The rest of a long header streams in as it is copied.
constexpr std::size_t PREFETCHED_BYTES = 256;

// The entries held at once take at most a quarter of the file's size, or a fifth in parts, whose
// threads' stacks and counts of numbers take some of the rest.
constexpr std::size_t ENTRIES_SHARE = 4;
constexpr std::size_t ENTRIES_SHARE_IN_PARTS = 5;

// One kept header: its file number, where it starts in the file and how long it is, so that
// writing it back reads no more than its bytes. Always made whole by entryOf; without defaults,
// so that a list of them taken for the threads to fill is not first filled with zeros here.
template <typename Offset> struct DirEntryOf {
  std::uint32_t fileNumber;
  Offset offset; // first signature byte, as an offset into the file's bytes
  Offset length;
};
// Twelve bytes an entry for every file below 4 GiB; larger files take wide offsets.
using CompactDirEntry = DirEntryOf<std::uint32_t>;
using DirEntry = DirEntryOf<std::uint64_t>;

inline bool isWide(std::size_t fileSize) {
  return fileSize > std::numeric_limits<std::uint32_t>::max();
}

template <typename Entry>
Entry entryOf(std::uint32_t fileNumber, std::size_t offset, std::size_t length) {
  using Offset = decltype(Entry::offset);
  return {fileNumber, static_cast<Offset>(offset), static_cast<Offset>(length)};
}

// A header of a file whose every header a first walk found sound: its length and number are all
// a later walk needs, so the walk alone gives them, without the header's sum or a view.
struct SoundHeader {
  std::size_t length = 0; // 0 at the end of the file, a lone 0xAA included
  std::uint32_t fileNumber = 0;
};

inline SoundHeader soundHeaderAt(std::span<const unsigned char> bytes) {
  HeaderWalk walk;
  if (walk.walk<WalkSums::Skipped>(bytes) != WalkEnd::Whole) {
    return {};
  }
  return {walk.length(), walk.fileNumber().value_or(0)};
}

// What the checking walk of the headers from a start to a boundary found.
struct CheckedPart {
  std::size_t start = 0;         // where it began
  std::size_t end = 0;           // the first header at or past the boundary, the fault or the end
  DirectoryVerdict verdict;      // the fault it stopped at
  bool atHeadersEnd = false;     // stopped where no header starts: the file's end, a lone 0xAA
  bool unnumbered = false;       // met a header numbered 0 or without a File-number item
  bool numbersRise = true;       // each number it met above the one before
  std::uint32_t firstNumber = 0; // of the first numbered header met; 0 for none
  std::uint32_t lastNumber = 0;
};

// Walks the headers from start on, checking each, until one begins at boundary or after or a
// fault or the end stops it; hands each numbered header to numbered(number, offset, length).
template <typename Numbered>
CheckedPart checkHeaders(std::span<const unsigned char> file, std::size_t start,
                         std::size_t boundary, Numbered numbered) {
  CheckedPart part;
  part.start = start;
  for (;;) {
    part.end = start;
    if (start >= boundary) {
      return part;
    }
    // The walk alone, without the view and Step that parseHeader would build from it: making and
    // copying one for each header took a quarter of this walk's time on the shortest headers.
    std::span<const unsigned char> rest = file.subspan(start);
    HeaderWalk walk;
    WalkEnd end = walk.walk(rest);
    if (end == WalkEnd::Stray) {
      part.verdict = {DirectoryFault::StrayBytes, start, 0};
      return part;
    }
    // Only the end of the file, also right after a first 0xAA, ends a directory file.
    if (end == WalkEnd::NeedsMore && !walk.started()) {
      part.atHeadersEnd = true;
      return part;
    }
    std::uint16_t computedSum = walk.computedSum(rest);
    if (walk.expectedSum() != computedSum) {
      part.verdict = {DirectoryFault::FailedCheck, start, computedSum};
      return part;
    }
    // Written back, a header without its end would swallow the header after it.
    if (end == WalkEnd::NeedsMore) {
      part.verdict = {DirectoryFault::CutShort, start, 0};
      return part;
    }
    std::size_t length = walk.length();
    std::uint32_t fileNumber = walk.fileNumber().value_or(0);
    std::size_t offset = start;
    start += length;
    if (fileNumber == 0) {
      part.unnumbered = true;
      continue;
    }
    part.numbersRise = part.numbersRise && fileNumber > part.lastNumber;
    part.firstNumber = part.firstNumber == 0 ? fileNumber : part.firstNumber;
    part.lastNumber = fileNumber;
    numbered(fileNumber, offset, length);
  }
}

// Hands emit the bytes of the entries from first to last, a run of them that lie one after
// another in the file in one span, asking ahead for the bytes of those to come. Stops when emit
// returns false, and returns false then.
template <typename Entry, typename Emit>
bool forEachRun(const unsigned char* bytes, const Entry* first, const Entry* last, Emit emit) {
  for (const Entry* next = first; next < last;) {
    if (static_cast<std::size_t>(last - next) > PREFETCH_AHEAD) {
      const Entry& ahead = next[PREFETCH_AHEAD];
      std::size_t asked = std::min<std::size_t>(ahead.length, PREFETCHED_BYTES);
      for (std::size_t line = 0; line < asked; line += CACHE_LINE) {
        __builtin_prefetch(bytes + ahead.offset + line);
      }
    }
    std::size_t start = next->offset;
    std::size_t end = start;
    for (; next < last && next->offset == end; ++next) {
      end += next->length;
    }
    if (!emit(std::span<const unsigned char>(bytes + start, end - start))) {
      return false;
    }
  }
  return true;
}

// A file of more headers than a quarter of its size holds entries for is written back one range
// of numbers at a time, each collected by a walk of its own: the memory stays within one and a
// quarter times the file for any size of header.
struct DirectoryCleaning::State {
  std::span<const unsigned char> file;
  std::vector<CompactDirEntry> entries; // for a file below 4 GiB
  std::vector<DirEntry> wideEntries;    // for a larger one
  std::vector<NumberRange> ranges;      // collected and written in turn; none: the entries hold all
  DirectoryVerdict verdict;
  bool dropsNothing = true; // no header without a number, and nothing after the last header
  bool numbersRise = true;  // each number above the one before: none to move or drop
  // A file checked in parts: where each part's headers lie, and how many of each bucket of
  // numbers it holds, so that a range's entries are collected in parts too, each straight into
  // its place.
  struct WalkedPart {
    std::size_t start = 0;
    std::size_t end = 0;
  };
  std::vector<WalkedPart> parts;
  std::vector<NumberCount> partCounts;

  // The most entries held at once, in the given share of the file's size.
  std::size_t entryLimit(std::size_t share) const {
    std::size_t entrySize = isWide(file.size()) ? sizeof(DirEntry) : sizeof(CompactDirEntry);
    return file.size() / share / entrySize + 1;
  }
  // Calls apply with the list of entries that suits the file's size.
  template <typename Apply> auto withEntries(Apply apply) {
    return isWide(file.size()) ? apply(wideEntries) : apply(entries);
  }
  template <typename Apply> auto withEntries(Apply apply) const {
    return isWide(file.size()) ? apply(wideEntries) : apply(entries);
  }
  // Walks every header of the file, checking each, notes the first fault, counts every number in
  // count, and keeps an entry for each numbered header, the first limit of them.
  template <typename Entry>
  void check(std::vector<Entry>& kept, std::size_t limit, NumberCount& count);
  // The same walk in parts that run runs at once, keeping no entries.
  void checkInParts(const PartsRunner& run, NumberCount& count);
  template <typename Entry>
  bool writeInParts(const CleanedPartWriter& write, const PartsRunner& run);
  // Collects the entries of the buckets from firstBucket to lastBucket into collected, in parts,
  // each bucket's in the file's order; returns where each bucket's begin, and its end last, or
  // nothing when the bytes no longer hold the headers that the check counted.
  template <typename Entry>
  std::optional<std::vector<std::size_t>> collectInParts(Entry* collected, unsigned firstBucket,
                                                         unsigned lastBucket,
                                                         const PartsRunner& run) const;
  // Walks the headers of a file found sound again and keeps an entry for each numbered one in
  // range.
  template <typename Entry> void collect(std::vector<Entry>& kept, NumberRange range);
  // Orders the entries by unsigned file number and keeps, of several with one number, the last
  // one read.
  void keepLastOfEachNumber() {
    withEntries([](auto& kept) { orderByNumberKeepingLast(kept); });
  }
  template <typename Entry>
  bool writeEntries(const std::vector<Entry>& kept,
                    const std::function<bool(std::span<const unsigned char>)>& write) const;
  bool writeHeld(const std::function<bool(std::span<const unsigned char>)>& write) const {
    return withEntries([this, &write](const auto& kept) { return writeEntries(kept, write); });
  }
};

} // namespace pfh
