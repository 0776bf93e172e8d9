#include "listing/listing_in_parts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "files/processors.h"
#include "files/worker_threads.h"
#include "listing/listing_step.h"

// The file is read a batch at a time, and each batch's blocks are walked at once, each from the
// first place in it where a header's end and the next one's signature meet (00 00 00 AA 55). A
// block's walk counts only when it began where the walk before it ended, as it does unless a
// header holds those bytes; else the block is walked again from there. Anything but a header
// that ends within the batch (stray bytes, the file's end, a read error, a header as long as a
// batch) is left to the one-header-at-a-time step, from where it begins.

namespace {

constexpr std::size_t BLOCK_SIZE = std::size_t{256} * 1024;
constexpr std::size_t BLOCKS_PER_BATCH = 16;
constexpr std::size_t BATCH_SIZE = BLOCK_SIZE * BLOCKS_PER_BATCH;
constexpr unsigned MOST_THREADS = 4;

// The lines of a block's headers, laid out as they are printed, grown as they come.
class LaidOutLines {
public:
  char* room() {
    if (capacity_ - used_ < LONGEST_SHORT_LINE) {
      std::size_t larger = std::max(2 * capacity_, 64 * LONGEST_SHORT_LINE);
      auto bytes = std::make_unique_for_overwrite<char[]>(larger);
      if (used_ != 0) {
        std::memcpy(bytes.get(), bytes_.get(), used_);
      }
      bytes_ = std::move(bytes);
      capacity_ = larger;
    }
    return bytes_.get() + used_;
  }
  void laidOutTo(const char* end) { used_ = static_cast<std::size_t>(end - bytes_.get()); }
  void clear() { used_ = 0; }
  std::size_t size() const { return used_; }
  std::string_view from(std::size_t start, std::size_t end) const {
    return {bytes_.get() + start, end - start};
  }

private:
  std::unique_ptr<char[]> bytes_;
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
};

enum class BlockEnd {
  NextBlock,   // at the first header that begins in a later block
  NotInBatch,  // at a header the batch does not hold whole, or at the batch's end
  NoSignature, // at bytes that do not begin a header
};

// Each on cache lines of its own, as the threads write theirs for each header.
struct alignas(64) BlockListing {
  std::size_t start = 0; // where the walk began, in the batch
  std::size_t end = 0;   // where it stopped
  BlockEnd stop = BlockEnd::NextBlock;
  LaidOutLines lines;
  struct Warning {
    std::size_t beforeLine; // where in lines it goes
    std::uint16_t headerSum;
  };
  std::vector<Warning> warnings;
  std::uint32_t hightime = 0;
};

// Walks the batch's headers from start until one begins at boundary or after.
void walkBlock(std::span<unsigned char> batch, std::size_t start, std::size_t boundary,
               const ListingClock& clock, BlockListing& block) {
  block.start = start;
  block.end = start;
  block.stop = BlockEnd::NextBlock;
  block.lines.clear();
  block.warnings.clear();
  block.hightime = 0;
  if (start >= boundary) {
    return;
  }
  pfh::Reader reader(batch.subspan(start));
  LineItems items;
  for (;;) {
    std::size_t at = start + static_cast<std::size_t>(reader.position());
    block.end = at;
    if (at >= boundary) {
      return;
    }
    pfh::Step step = reader.next(items);
    if (step.kind() != pfh::StepKind::Header) {
      block.stop =
          step.kind() == pfh::StepKind::StrayBytes ? BlockEnd::NoSignature : BlockEnd::NotInBatch;
      return;
    }
    if (step.header().passes()) {
      ShortLine line = items.lineOf(step.header());
      block.hightime = std::max(block.hightime, line.latestUpload);
      block.lines.laidOutTo(writeShortLine(block.lines.room(), line, false, clock));
    } else {
      block.warnings.push_back({block.lines.size(), step.header().computedSum()});
    }
  }
}

void printBlock(const BlockListing& block, const char* name, Listing& listing,
                TextListing& printer) {
  std::size_t printed = 0;
  for (const BlockListing::Warning& warning : block.warnings) {
    printer.laidOut(block.lines.from(printed, warning.beforeLine));
    printer.warnDamaged(name, warning.headerSum);
    printed = warning.beforeLine;
  }
  printer.laidOut(block.lines.from(printed, block.lines.size()));
  listing.hightime = std::max(listing.hightime, block.hightime);
  listing.faultyEntry = listing.faultyEntry || !block.warnings.empty();
}

// What the reading of a batch got: count bytes, and whether the file's end or a read error
// (its errno) stopped it before the batch was full.
struct BatchRead {
  std::size_t count = 0;
  bool atEnd = false;
  int error = 0;

  bool full() const { return !atEnd && error == 0; }
};

BatchRead readBatch(pfh::ByteSource& file, unsigned char* into) {
  BatchRead read;
  while (read.count < BATCH_SIZE) {
    ssize_t count = file.readBlock(into + read.count, BATCH_SIZE - read.count);
    if (count < 0) {
      read.error = errno != 0 ? errno : EIO; // a failure must never pass for the end of the file
      break;
    }
    if (count == 0) {
      read.atEnd = true;
      break;
    }
    read.count += static_cast<std::size_t>(count);
  }
  return read;
}

// The bytes of the batch from a place on and those of the batch read after it, then the file's
// as they come, or the end or error that stopped the later batch's reading.
class RestOfFile final : public pfh::ByteSource {
public:
  RestOfFile(std::span<const unsigned char> unlisted, std::span<const unsigned char> readAhead,
             const BatchRead& read, pfh::ByteSource& file)
      : held_{unlisted, readAhead}, read_(read), file_(file) {}

  ssize_t readBlock(unsigned char* buffer, std::size_t size) override {
    for (std::span<const unsigned char>& held : held_) {
      if (!held.empty()) {
        std::size_t count = std::min(size, held.size());
        std::memcpy(buffer, held.data(), count);
        held = held.subspan(count);
        return static_cast<ssize_t>(count);
      }
    }
    if (read_.error != 0) {
      errno = read_.error;
      return -1;
    }
    return read_.atEnd ? 0 : file_.readBlock(buffer, size);
  }

private:
  std::array<std::span<const unsigned char>, 2> held_;
  BatchRead read_;
  pfh::ByteSource& file_;
};

} // namespace

unsigned threadsForListing(const InputFile& file, const TextListing& listing) {
  std::optional<std::uint64_t> size = file.knownSize();
  // Below six batches the first batch's read and the last batch, which are one thread's, and the
  // threads' start take what the rest gains: 9 MB listed 0.0099 s against one thread's 0.0072,
  // 20 MB as fast, 40 MB 0.0176 against 0.0255.
  if (!listing.linesGatherAndPlain() || !size || *size < 6 * BATCH_SIZE || !file.isRegular()) {
    return 1;
  }
  return std::min(usableProcessors(), MOST_THREADS);
}

int listInParts(pfh::ByteSource& file, const char* name, Listing& run, TextListing& listing,
                unsigned threads) {
  // Two batches' memory, each with room before it for the bytes of the batch before that it did
  // not list, at most half a batch: the next batch is read while the last one is walked.
  constexpr std::size_t KEPT_ROOM = BATCH_SIZE / 2;
  std::array<std::unique_ptr<unsigned char[]>, 2> memory = {
      std::make_unique_for_overwrite<unsigned char[]>(KEPT_ROOM + BATCH_SIZE),
      std::make_unique_for_overwrite<unsigned char[]>(KEPT_ROOM + BATCH_SIZE)};
  // The blocks' listings of the batch being walked and of the one before, printed meanwhile.
  constexpr std::size_t MOST_BLOCKS = BLOCKS_PER_BATCH + KEPT_ROOM / BLOCK_SIZE;
  std::array<std::vector<BlockListing>, 2> listings = {std::vector<BlockListing>(MOST_BLOCKS),
                                                       std::vector<BlockListing>(MOST_BLOCKS)};
  std::vector<const BlockListing*> unprinted; // the last batch's, in the file's order
  auto printUnprinted = [&] {
    for (const BlockListing* block : unprinted) {
      printBlock(*block, name, run, listing);
    }
    unprinted.clear();
  };
  WorkerThreads workers(threads - 1);
  // One table of hours for all threads and the step that may take over.
  const ListingClock& clock = listing.listingClock();
  std::size_t current = 0;
  std::size_t kept = 0; // the bytes before the batch that the last batch did not list
  BatchRead read = readBatch(file, memory[current].get() + KEPT_ROOM);
  std::uint64_t readSoFar = read.count; // from the file, the batch read ahead included
  BatchRead nextRead;
  std::span<unsigned char> unlisted(memory[current].get() + KEPT_ROOM, read.count);
  while (read.full()) {
    std::span<unsigned char> batch(memory[current].get() + KEPT_ROOM - kept, kept + BATCH_SIZE);
    std::size_t blockCount = (batch.size() + BLOCK_SIZE - 1) / BLOCK_SIZE;
    std::vector<BlockListing>& blocks = listings[current];
    auto boundaryOf = [&](std::size_t index) {
      return std::min((index + 1) * BLOCK_SIZE, batch.size());
    };
    WorkerThreads::Task walkOne = [&](std::size_t index, std::size_t /*thread*/) {
      std::size_t boundary = boundaryOf(index);
      std::size_t from = index == 0 ? 0 : pfh::firstHeaderSeam(batch, index * BLOCK_SIZE, boundary);
      walkBlock(batch, from, boundary, clock, blocks[index]);
    };
    workers.start(blockCount, walkOne);
    printUnprinted();
    unsigned char* next = memory[1 - current].get() + KEPT_ROOM;
    nextRead = readBatch(file, next);
    readSoFar += nextRead.count;
    workers.finish();

    std::size_t listed = 0; // where the walk of the batch has got to
    BlockEnd stop = BlockEnd::NextBlock;
    for (std::size_t index = 0; index < blockCount && stop == BlockEnd::NextBlock; ++index) {
      std::size_t boundary = boundaryOf(index);
      if (listed >= boundary) {
        continue; // a header of the block before reached over this one
      }
      BlockListing& block = blocks[index];
      if (block.start != listed) {
        walkBlock(batch, listed, boundary, clock, block);
      }
      unprinted.push_back(&block);
      listed = block.end;
      stop = block.stop;
    }
    unlisted = batch.subspan(listed);
    if (stop == BlockEnd::NoSignature || unlisted.size() > KEPT_ROOM) {
      // Stray bytes, or a header too long for the batches: the step takes over.
      printUnprinted();
      RestOfFile rest(unlisted, {next, nextRead.count}, nextRead, file);
      run.readerStart = readSoFar - nextRead.count - unlisted.size();
      pfh::Reader reader(rest);
      return listRemainingHeaders(reader, name, run);
    }
    // A header the batch holds only the start of goes on in the next; where a header ends with
    // the batch, nothing does.
    kept = unlisted.size();
    std::memcpy(next - kept, unlisted.data(), kept);
    unlisted = {next - kept, kept + nextRead.count};
    read = nextRead;
    current = 1 - current;
  }
  // The last batch, which the file's end or a read error cut short.
  printUnprinted();
  RestOfFile rest(unlisted, {}, read, file);
  run.readerStart = readSoFar - unlisted.size();
  pfh::Reader reader(rest);
  return listRemainingHeaders(reader, name, run);
}
