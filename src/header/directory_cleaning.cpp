/*
 * Checks a directory file and writes it back with one header per file number, the last in the
 * file, in order of number. The constructor walks the file once, and that walk yields the verdict,
 * a count of the numbers and as many entries as the limit lets it hold. If everything fits,
 * writeCleaned() writes from the held list; otherwise it walks the file again for each range of
 * numbers. Entries hold places in the file and not header bytes, so the file's bytes must stay in
 * place and unchanged while this object is used.
 */
#include <algorithm>
#include <limits>

#include "header/cleaning_state.h"
#include "header/header_order.h"
#include "pfh/cleaning.h"
#include "pfh/header.h"

namespace pfh {

namespace {

// No header with a number passes its check in fewer bytes: the signature, a File-number item of
// one byte, a Header-checksum item and the terminator. It bounds the count of entries.
constexpr std::size_t SMALLEST_NUMBERED_HEADER = 12;

} // namespace

template <typename Entry>
void DirectoryCleaning::State::check(std::vector<Entry>& kept, std::size_t limit,
                                     NumberCount& count) {
  // The room is bounded by the file as well as by the limit: 1,200 bytes reserve at most 1200 / 12
  // + 1 = 101 entries.
  kept.reserve(std::min(limit, file.size() / SMALLEST_NUMBERED_HEADER + 1));
  CheckedPart whole =
      checkHeaders(file, 0, std::numeric_limits<std::size_t>::max(),
                   [&](std::uint32_t fileNumber, std::size_t offset, std::size_t length) {
                     // Counted even when the list is full, because the constructor compares the
                     // total with the limit and cuts the ranges from these counts.
                     count.add(fileNumber);
                     if (kept.size() < limit) {
                       kept.push_back(entryOf<Entry>(fileNumber, offset, length));
                     }
                   });
  verdict = whole.verdict;
  numbersRise = whole.numbersRise;
  // True when no header lacks a number and the walk reached the last byte. Headers replaced by
  // later ones of their number are not looked at here.
  dropsNothing = !whole.unnumbered && whole.end == file.size();
}

template <typename Entry>
void DirectoryCleaning::State::collect(std::vector<Entry>& kept, NumberRange range) {
  // The list keeps the room the first walk reserved; a range takes more only when one bucket of
  // numbers alone holds more.
  kept.clear();
  for (std::size_t start = 0;;) {
    SoundHeader header = soundHeaderAt(file.subspan(start));
    // A length of 0 ends the walk. Going on would leave start where it is and loop for ever.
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

DirectoryCleaning::DirectoryCleaning(ByteView directory) : state_(std::make_unique<State>()) {
  State& state = *state_;
  state.file = directory;
  std::size_t limit = state.entryLimit(ENTRIES_SHARE);
  NumberCount count;
  state.withEntries([&state, limit, &count](auto& kept) { state.check(kept, limit, count); });
  // On a fault the entries stay unordered and no ranges are made. alreadyClean() and plan() test
  // for the fault themselves.
  if (state.verdict.fault != DirectoryFault::None) {
    return;
  }
  // At most limit headers means check() left none out. With a limit of 1,000, the 1,001st is
  // counted but not held, so the list is incomplete and ranges take its place.
  if (count.total() <= limit) {
    state.keepLastOfEachNumber();
  } else {
    // Too many headers to hold entries for at once: written back a range of numbers at a time.
    state.ranges = count.rangesOfAtMost(limit);
  }
}

DirectoryCleaning::~DirectoryCleaning() = default;
// A moved-from object has no state, and the other methods use the state without a test, so it may
// only be destroyed or assigned to.
DirectoryCleaning::DirectoryCleaning(DirectoryCleaning&&) noexcept = default;
DirectoryCleaning& DirectoryCleaning::operator=(DirectoryCleaning&&) noexcept = default;

DirectoryVerdict DirectoryCleaning::verdict() const {
  return state_->verdict;
}

bool DirectoryCleaning::alreadyClean() const {
  return state_->verdict.fault == DirectoryFault::None && state_->numbersRise &&
         state_->dropsNothing;
}

// 0 means that no ranges were made and writeCleaned() writes the held list in one go.
std::size_t DirectoryCleaning::rangesToWrite() const {
  return state_->ranges.size();
}

// Walks the file anew on each call and builds the dropped list too, so keep the result rather than
// ask twice.
std::vector<KeptHeader> DirectoryCleaning::keptHeaders() {
  return plan().kept;
}

bool DirectoryCleaning::writeCleaned(
    const std::function<bool(std::span<const unsigned char>)>& write) {
  State& state = *state_;
  if (state.ranges.empty()) {
    return state.writeHeld(write);
  }
  // The first walk checked every header; these only collect.
  for (NumberRange range : state.ranges) {
    // Collecting replaces the entries of the range before, so each range must be ordered and
    // written before the next is collected. Ranges go out in list order, and the output ascends as
    // a whole only if they do.
    state.withEntries([&state, range](auto& kept) { state.collect(kept, range); });
    state.keepLastOfEachNumber();
    // A failed write ends the work at once; ranges written before it stay written.
    if (!state.writeHeld(write)) {
      return false;
    }
  }
  return true;
}

// Makes its own list of entries, without the limit, and leaves the held one alone. Kept headers
// come in order of number, dropped ones in order of offset.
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
  // The walk stops at the first place without a sound header, and the rest counts as one piece:
  // 100 bytes whose last header ends at 88 give 12 trailing bytes at offset 88.
  if (start < file.size()) {
    plan.dropped.push_back({DropReason::TrailingBytes, 0, start, file.size() - start});
  }
  // Ordering removes the replaced entries, so it works on a copy; numbered is still needed to find
  // which ones went.
  std::vector<DirEntry> kept = numbered;
  orderByNumberKeepingLast(kept);
  std::vector<std::uint64_t> keptOffsets;
  for (const DirEntry& entry : kept) {
    plan.kept.push_back({entry.fileNumber, entry.offset, entry.length});
    keptOffsets.push_back(entry.offset);
  }
  // The kept entries are in order of number, but the binary search needs the offsets ascending.
  std::sort(keptOffsets.begin(), keptOffsets.end());
  for (const DirEntry& entry : numbered) {
    // Offsets tell headers of one number apart: with number 5 at offsets 0 and 40, 40 is kept and
    // 0 is listed as superseded.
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
