#include <algorithm>
#include <limits>

#include "header/cleaning_ranges.h"
#include "header/header_order.h"
#include "header/header_walk.h"
#include "header/number_ranges.h"
#include "pfh/cleaning.h"
#include "pfh/header.h"

namespace pfh {

namespace {

// How many entries ahead the header bytes are asked for: in a file that was out of order each
// header lies elsewhere, and waiting for each one in turn would cost most of the writing.
constexpr std::size_t PREFETCH_AHEAD = 16;
constexpr std::size_t CACHE_LINE = 64;
// The rest of a long header streams in as it is copied.
constexpr std::size_t PREFETCHED_BYTES = 256;

// No header with a number passes its check in fewer bytes: the signature, a File-number item of
// one byte, a Header-checksum item and the terminator. It bounds the count of entries.
constexpr std::size_t SMALLEST_NUMBERED_HEADER = 12;

// One kept header: its file number, where it starts in the file and how long it is, so that
// writing it back reads no more than its bytes.
template <typename Offset> struct DirEntryOf {
  std::uint32_t fileNumber = 0;
  Offset offset = 0; // first signature byte, as an offset into the file's bytes
  Offset length = 0;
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

  // The most entries held at once.
  std::size_t entryLimit() const {
    std::size_t entrySize = isWide(file.size()) ? sizeof(DirEntry) : sizeof(CompactDirEntry);
    return file.size() / 4 / entrySize + 1;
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
  std::uint32_t previous = 0;
  for (std::size_t start = 0;;) {
    // The walk alone, without the view and Step that parseHeader would build from it: making and
    // copying one for each header took a quarter of this walk's time on the shortest headers.
    std::span<const unsigned char> rest = file.subspan(start);
    HeaderWalk walk;
    WalkEnd end = walk.walk(rest);
    if (end == WalkEnd::Stray) {
      verdict = {DirectoryFault::StrayBytes, start, 0};
      return;
    }
    // Only the end of the file, also right after a first 0xAA, ends a directory file.
    if (end == WalkEnd::NeedsMore && !walk.started()) {
      dropsNothing = dropsNothing && start == file.size();
      return;
    }
    std::uint16_t computedSum = walk.computedSum(rest);
    if (walk.expectedSum() != computedSum) {
      verdict = {DirectoryFault::FailedCheck, start, computedSum};
      return;
    }
    // Written back, a header without its end would swallow the header after it.
    if (end == WalkEnd::NeedsMore) {
      verdict = {DirectoryFault::CutShort, start, 0};
      return;
    }
    std::size_t length = walk.length();
    std::uint32_t fileNumber = walk.fileNumber().value_or(0);
    std::size_t offset = start;
    start += length;
    if (fileNumber == 0) {
      dropsNothing = false;
      continue;
    }
    numbersRise = numbersRise && fileNumber > previous;
    previous = fileNumber;
    count.add(fileNumber);
    if (kept.size() < limit) {
      kept.push_back(entryOf<Entry>(fileNumber, offset, length));
    }
  }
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
  const unsigned char* bytes = file.data();
  // Entries that lie one after another in the file go out in one piece.
  for (std::size_t next = 0; next < kept.size();) {
    if (next + PREFETCH_AHEAD < kept.size()) {
      const Entry& ahead = kept[next + PREFETCH_AHEAD];
      std::size_t asked = std::min<std::size_t>(ahead.length, PREFETCHED_BYTES);
      for (std::size_t line = 0; line < asked; line += CACHE_LINE) {
        __builtin_prefetch(bytes + ahead.offset + line);
      }
    }
    std::size_t start = kept[next].offset;
    std::size_t end = start;
    for (; next < kept.size() && kept[next].offset == end; ++next) {
      end += kept[next].length;
    }
    if (!write({bytes + start, end - start})) {
      return false;
    }
  }
  return true;
}

DirectoryCleaning::DirectoryCleaning(ByteView directory) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.file = directory;
  std::size_t limit = state.entryLimit();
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
