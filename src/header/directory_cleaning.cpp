#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "header/cleaning_ranges.h"
#include "header/header_order.h"
#include "header/header_walk.h"
#include "header/number_ranges.h"
#include "pfh/cleaning.h"
#include "pfh/header.h"
#include "pfh/reader.h"

namespace pfh {

namespace {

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
// A file is walked in parts of at least this much, at most MOST_PARTS of them: enough for the
// threads to share out evenly, few enough that the count of numbers each part keeps stays small
// beside the file.
constexpr std::size_t SMALLEST_PART = std::size_t{1} << 20;
constexpr std::size_t MOST_PARTS = 16;
// The sorted entries of a range are written in about this many groups of whole buckets.
constexpr std::size_t GROUPS_PER_RANGE = 64;
// What a group gathers before it writes, on its thread's stack: in smaller pieces the writes
// and the write-back started for each took a third longer (64 KiB against 256).
constexpr std::size_t GATHERED_BYTES = std::size_t{256} * 1024;

// No header with a number passes its check in fewer bytes: the signature, a File-number item of
// one byte, a Header-checksum item and the terminator. It bounds the count of entries.
constexpr std::size_t SMALLEST_NUMBERED_HEADER = 12;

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

bool isWide(std::size_t fileSize) {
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

SoundHeader soundHeaderAt(std::span<const unsigned char> bytes) {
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

// Buckets of numbers whose sorted entries are written as one piece of the cleaned file.
template <typename Entry> struct EntryGroup {
  Entry* first = nullptr;
  Entry* last = nullptr;    // after sorting, the end of the entries kept
  int shift = 0;            // the highest byte in which the group's numbers differ
  std::uint64_t bytes = 0;  // of the kept headers
  std::uint64_t offset = 0; // in the cleaned file
};

// The highest byte in which the numbers from first to last may differ.
int shiftOfNumbers(std::uint32_t first, std::uint32_t last) {
  auto bits = static_cast<int>(std::bit_width(first ^ last));
  return bits == 0 ? 0 : (bits - 1) / 8 * 8;
}

std::uint32_t lastOfBucket(unsigned bucket) {
  return bucket + 1 < NumberCount::BUCKETS ? NumberCount::firstOfBucket(bucket + 1) - 1
                                           : std::numeric_limits<std::uint32_t>::max();
}

} // namespace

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

template <typename Entry>
void DirectoryCleaning::State::check(std::vector<Entry>& kept, std::size_t limit,
                                     NumberCount& count) {
  kept.reserve(std::min(limit, file.size() / SMALLEST_NUMBERED_HEADER + 1));
  CheckedPart whole =
      checkHeaders(file, 0, std::numeric_limits<std::size_t>::max(),
                   [&](std::uint32_t fileNumber, std::size_t offset, std::size_t length) {
                     count.add(fileNumber);
                     if (kept.size() < limit) {
                       kept.push_back(entryOf<Entry>(fileNumber, offset, length));
                     }
                   });
  verdict = whole.verdict;
  numbersRise = whole.numbersRise;
  dropsNothing = !whole.unnumbered && whole.end == file.size();
}

void DirectoryCleaning::State::checkInParts(const PartsRunner& run, NumberCount& count) {
  std::size_t partCount = std::clamp<std::size_t>(file.size() / SMALLEST_PART, 1, MOST_PARTS);
  std::size_t partSize = file.size() / partCount;
  auto boundaryOf = [&](std::size_t part) {
    return part + 1 == partCount ? std::numeric_limits<std::size_t>::max() : (part + 1) * partSize;
  };
  std::vector<CheckedPart> checked(partCount);
  std::vector<NumberCount> counts(partCount);
  auto checkPart = [&](std::size_t part, std::size_t from) {
    counts[part] = NumberCount();
    checked[part] = checkHeaders(file, from, boundaryOf(part),
                                 [&counts, part](std::uint32_t fileNumber, std::size_t,
                                                 std::size_t) { counts[part].add(fileNumber); });
  };
  run(partCount, [&](std::size_t part) {
    checkPart(part, part == 0 ? 0 : firstHeaderSeam(file, part * partSize, boundaryOf(part)));
  });
  // Each part's walk counts where it began at the end of the walk before; else it is walked
  // again from there.
  std::size_t walked = 0;
  std::uint32_t previous = 0;
  bool unnumbered = false;
  for (std::size_t part = 0; part < partCount; ++part) {
    if (walked >= boundaryOf(part)) {
      continue; // a header of the part before reached over this one
    }
    if (checked[part].start != walked) {
      checkPart(part, walked);
    }
    const CheckedPart& found = checked[part];
    numbersRise = numbersRise && found.numbersRise &&
                  (found.firstNumber == 0 || found.firstNumber > previous);
    previous = found.lastNumber != 0 ? found.lastNumber : previous;
    unnumbered = unnumbered || found.unnumbered;
    count.add(counts[part]);
    parts.push_back({found.start, found.end});
    partCounts.push_back(std::move(counts[part]));
    if (found.verdict.fault != DirectoryFault::None) {
      verdict = found.verdict;
      return;
    }
    walked = found.end;
    if (found.atHeadersEnd) {
      break;
    }
  }
  dropsNothing = !unnumbered && walked == file.size();
}

template <typename Entry>
void DirectoryCleaning::State::collect(std::vector<Entry>& kept, NumberRange range) {
  // The list keeps the room the first walk reserved; a range takes more only when one bucket of
  // numbers alone holds more.
  kept.clear();
  for (std::size_t start = 0;;) {
    SoundHeader header = soundHeaderAt(file.subspan(start));
    if (header.length == 0) {
      return;
    }
    if (header.fileNumber != 0 && range.holds(header.fileNumber)) {
      kept.push_back(entryOf<Entry>(header.fileNumber, start, header.length));
    }
    start += header.length;
  }
}

template <typename Entry>
bool DirectoryCleaning::State::writeEntries(
    const std::vector<Entry>& kept,
    const std::function<bool(std::span<const unsigned char>)>& write) const {
  return forEachRun(file.data(), kept.data(), kept.data() + kept.size(), write);
}

template <typename Entry>
std::optional<std::vector<std::size_t>>
DirectoryCleaning::State::collectInParts(Entry* collected, unsigned firstBucket,
                                         unsigned lastBucket, const PartsRunner& run) const {
  std::size_t bucketCount = lastBucket - firstBucket + 1;
  // Where the next entry of each part and bucket goes, and where its last one ends: a part's
  // entries of a bucket follow those of the parts before it.
  std::vector<std::size_t> next(parts.size() * bucketCount);
  std::vector<std::size_t> ends(parts.size() * bucketCount);
  std::vector<std::size_t> bucketStarts(bucketCount + 1);
  std::size_t placed = 0;
  for (std::size_t bucket = 0; bucket < bucketCount; ++bucket) {
    bucketStarts[bucket] = placed;
    for (std::size_t part = 0; part < parts.size(); ++part) {
      next[part * bucketCount + bucket] = placed;
      placed += partCounts[part].inBucket(firstBucket + static_cast<unsigned>(bucket));
      ends[part * bucketCount + bucket] = placed;
    }
  }
  bucketStarts[bucketCount] = placed;
  NumberRange range{NumberCount::firstOfBucket(firstBucket), lastOfBucket(lastBucket)};
  std::atomic<bool> changed = false;
  run(parts.size(), [&](std::size_t part) {
    std::size_t* partNext = next.data() + part * bucketCount;
    const std::size_t* partEnds = ends.data() + part * bucketCount;
    std::size_t start = parts[part].start;
    while (start < parts[part].end) {
      SoundHeader header = soundHeaderAt(file.subspan(start));
      if (header.length == 0) {
        break;
      }
      if (header.fileNumber != 0 && range.holds(header.fileNumber)) {
        unsigned bucket = NumberCount::bucketOf(header.fileNumber) - firstBucket;
        if (partNext[bucket] == partEnds[bucket]) {
          break;
        }
        collected[partNext[bucket]++] = entryOf<Entry>(header.fileNumber, start, header.length);
      }
      start += header.length;
    }
    if (start != parts[part].end || !std::equal(partNext, partNext + bucketCount, partEnds)) {
      changed.store(true, std::memory_order_relaxed);
    }
  });
  // Bytes changed since the check would leave entries unmade.
  if (changed.load()) {
    return std::nullopt;
  }
  return bucketStarts;
}

template <typename Entry>
bool DirectoryCleaning::State::writeInParts(const CleanedPartWriter& write,
                                            const PartsRunner& run) {
  std::size_t most = 0;
  for (NumberRange range : ranges) {
    std::size_t inRange = 0;
    for (unsigned bucket = NumberCount::bucketOf(range.first);
         bucket <= NumberCount::bucketOf(range.last); ++bucket) {
      for (const NumberCount& count : partCounts) {
        inRange += count.inBucket(bucket);
      }
    }
    most = std::max(most, inRange);
  }
  auto held = std::make_unique_for_overwrite<Entry[]>(most);
  std::atomic<bool> failed = false;
  std::uint64_t written = 0;
  for (NumberRange range : ranges) {
    unsigned firstBucket = NumberCount::bucketOf(range.first);
    unsigned lastBucket = NumberCount::bucketOf(range.last);
    std::optional<std::vector<std::size_t>> collected =
        collectInParts(held.get(), firstBucket, lastBucket, run);
    if (!collected) {
      return false;
    }
    const std::vector<std::size_t>& bucketStarts = *collected;
    // Groups of whole buckets, so that no number is in two: each is sorted on its own.
    std::vector<EntryGroup<Entry>> groups;
    std::size_t groupSize = bucketStarts.back() / GROUPS_PER_RANGE + 1;
    for (std::size_t bucket = 0, groupStart = 0; bucket + 1 < bucketStarts.size(); ++bucket) {
      std::size_t end = bucketStarts[bucket + 1];
      if (end - bucketStarts[groupStart] >= groupSize || bucket + 2 == bucketStarts.size()) {
        auto first = static_cast<unsigned>(firstBucket + groupStart);
        auto last = static_cast<unsigned>(firstBucket + bucket);
        groups.push_back({held.get() + bucketStarts[groupStart], held.get() + end,
                          shiftOfNumbers(NumberCount::firstOfBucket(first), lastOfBucket(last))});
        groupStart = bucket + 1;
      }
    }
    run(groups.size(), [&groups](std::size_t index) {
      EntryGroup<Entry>& group = groups[index];
      group.last = orderByNumberKeepingLast(group.first, group.last, group.shift).first;
      for (const Entry* entry = group.first; entry < group.last; ++entry) {
        group.bytes += entry->length;
      }
    });
    for (EntryGroup<Entry>& group : groups) {
      group.offset = written;
      written += group.bytes;
    }
    run(groups.size(), [&](std::size_t index) {
      const EntryGroup<Entry>& group = groups[index];
      std::array<unsigned char, GATHERED_BYTES> gathered; // NOLINT(*-member-init): filled first
      std::size_t filled = 0;
      std::uint64_t at = group.offset;
      auto flush = [&] {
        bool ok = filled == 0 || (!failed.load(std::memory_order_relaxed) &&
                                  write(at, std::span(gathered).first(filled)));
        at += filled;
        filled = 0;
        return ok;
      };
      auto gather = [&](std::span<const unsigned char> piece) {
        if (filled + piece.size() > gathered.size() && !flush()) {
          return false;
        }
        if (piece.size() > gathered.size()) {
          bool ok = write(at, piece);
          at += piece.size();
          return ok;
        }
        std::memcpy(gathered.data() + filled, piece.data(), piece.size());
        filled += piece.size();
        return true;
      };
      if (!forEachRun(file.data(), group.first, group.last, gather) || !flush()) {
        failed.store(true, std::memory_order_relaxed);
      }
    });
    if (failed.load()) {
      return false;
    }
  }
  return true;
}

DirectoryCleaning::DirectoryCleaning(ByteView directory) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.file = directory;
  std::size_t limit = state.entryLimit(ENTRIES_SHARE);
  NumberCount count;
  state.withEntries([&state, limit, &count](auto& kept) { state.check(kept, limit, count); });
  if (state.verdict.fault != DirectoryFault::None) {
    return;
  }
  if (count.total() <= limit) {
    state.keepLastOfEachNumber();
  } else {
    // Too many headers to hold entries for at once: written back a range of numbers at a time.
    state.ranges = count.rangesOfAtMost(limit);
  }
}

DirectoryCleaning::DirectoryCleaning(ByteView directory, const PartsRunner& run)
    : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.file = directory;
  NumberCount count;
  state.checkInParts(run, count);
  if (state.verdict.fault == DirectoryFault::None) {
    // No entries are held: the parts collect them a range at a time, a single one when all fit.
    state.ranges = count.rangesOfAtMost(state.entryLimit(ENTRIES_SHARE_IN_PARTS));
  }
}

DirectoryCleaning::~DirectoryCleaning() = default;
DirectoryCleaning::DirectoryCleaning(DirectoryCleaning&&) noexcept = default;
DirectoryCleaning& DirectoryCleaning::operator=(DirectoryCleaning&&) noexcept = default;

DirectoryVerdict DirectoryCleaning::verdict() const {
  return state_->verdict;
}

bool DirectoryCleaning::alreadyClean() const {
  return state_->verdict.fault == DirectoryFault::None && state_->numbersRise &&
         state_->dropsNothing;
}

std::size_t CleaningRanges::of(const DirectoryCleaning& cleaning) {
  return cleaning.state_->ranges.size();
}

bool DirectoryCleaning::writeCleaned(
    const std::function<bool(std::span<const unsigned char>)>& write) {
  State& state = *state_;
  if (state.ranges.empty()) {
    return state.writeHeld(write);
  }
  // The first walk checked every header; these only collect.
  for (NumberRange range : state.ranges) {
    state.withEntries([&state, range](auto& kept) { state.collect(kept, range); });
    state.keepLastOfEachNumber();
    if (!state.writeHeld(write)) {
      return false;
    }
  }
  return true;
}

bool DirectoryCleaning::writeCleanedInParts(const CleanedPartWriter& write,
                                            const PartsRunner& run) {
  State& state = *state_;
  if (state.parts.empty()) {
    // Checked in one walk: its entries, or its ranges walked from the start, in turn.
    std::uint64_t written = 0;
    return writeCleaned([&](std::span<const unsigned char> bytes) {
      bool ok = write(written, bytes);
      written += bytes.size();
      return ok;
    });
  }
  return isWide(state.file.size()) ? state.writeInParts<DirEntry>(write, run)
                                   : state.writeInParts<CompactDirEntry>(write, run);
}

CleaningPlan DirectoryCleaning::plan() const {
  CleaningPlan plan;
  if (state_->verdict.fault != DirectoryFault::None) {
    return plan;
  }
  std::span<const unsigned char> file = state_->file;
  std::vector<DirEntry> numbered; // in the file's order
  std::size_t start = 0;
  for (SoundHeader header = soundHeaderAt(file); header.length != 0;
       header = soundHeaderAt(file.subspan(start))) {
    if (header.fileNumber == 0) {
      plan.dropped.push_back({DropReason::Unnumbered, 0, start, header.length});
    } else {
      numbered.push_back(entryOf<DirEntry>(header.fileNumber, start, header.length));
    }
    start += header.length;
  }
  if (start < file.size()) {
    plan.dropped.push_back({DropReason::TrailingBytes, 0, start, file.size() - start});
  }
  std::vector<DirEntry> kept = numbered;
  orderByNumberKeepingLast(kept);
  std::vector<std::uint64_t> keptOffsets;
  for (const DirEntry& entry : kept) {
    plan.kept.push_back({entry.fileNumber, entry.offset, entry.length});
    keptOffsets.push_back(entry.offset);
  }
  std::sort(keptOffsets.begin(), keptOffsets.end());
  for (const DirEntry& entry : numbered) {
    if (!std::binary_search(keptOffsets.begin(), keptOffsets.end(), entry.offset)) {
      plan.dropped.push_back(
          {DropReason::Superseded, entry.fileNumber, entry.offset, entry.length});
    }
  }
  std::sort(plan.dropped.begin(), plan.dropped.end(),
            [](const DroppedHeader& one, const DroppedHeader& other) {
              return one.offset < other.offset;
            });
  return plan;
}

} // namespace pfh
