#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "header/cleaning_state.h"
#include "pfh/cleaning.h"
#include "pfh/reader.h"

// A large directory file checked, collected, sorted and written in parts that the caller's
// threads run: the library starts none of its own.

namespace pfh {

namespace {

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

void DirectoryCleaning::State::checkInParts(const PartsRunner& run, NumberCount& count) {
  std::size_t partCount = std::clamp<std::size_t>(file.size() / SMALLEST_PART, 1, MOST_PARTS);
  std::size_t partSize = file.size() / partCount;
  auto boundaryOf = [&](std::size_t part) {
    return part + 1 == partCount ? std::numeric_limits<std::size_t>::max() : (part + 1) * partSize;
  };
  std::vector<CheckedPart> checked(partCount);
  std::vector<NumberCount> counts(partCount);
  auto checkPart = [&](std::size_t part, std::size_t from) {
    counts[part].clear(); // a part walked again forgets its first walk; a task takes no memory
    checked[part] = checkHeaders(file, from, boundaryOf(part),
                                 [&counts, part](std::uint32_t fileNumber, std::size_t,
                                                 std::size_t) { counts[part].add(fileNumber); });
  };
  run(partCount, [&](std::size_t part) {
    std::size_t seamLimit = std::min(boundaryOf(part), file.size());
    checkPart(part, part == 0 ? 0 : firstHeaderSeam(file, part * partSize, seamLimit));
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

} // namespace pfh
