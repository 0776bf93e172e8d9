#include "listing/listing_in_parts.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "files/processors.h"
#include "files/worker_threads.h"
#include "listing/listing_step.h"

// The file is read a batch at a time, and each batch's blocks are walked at once, each from the
// first place in it where a header's end and the next one's signature meet (00 00 00 AA 55). A
// block's walk counts only when it began where the walk before it ended, as it does unless a
// header holds those bytes; else the block is walked again from there. Anything but a header
// that ends within the batch (stray bytes, the file's end, a read error, a header as long as the
// room kept for it) is left to the one-header-at-a-time step, from where it begins. The lines
// of each block are printed as soon as the blocks before it are, while the others are walked.
//
// The memory is two batches and the lines of one, whatever the file's size: a block's walk stops
// where its lines fill their bound, and the block goes on from there on this thread.

namespace {

constexpr std::size_t BLOCK_SIZE = std::size_t{64} * 1024;
constexpr std::size_t BLOCKS_PER_BATCH = 16;
constexpr std::size_t BATCH_SIZE = BLOCK_SIZE * BLOCKS_PER_BATCH;
// Room before each batch for the bytes of the batch before that it did not list: the longest
// header listed in parts. A longer one leaves the rest of the file to the step.
constexpr std::size_t KEPT_ROOM = BATCH_SIZE / 8;
constexpr std::size_t MOST_BLOCKS = BLOCKS_PER_BATCH + KEPT_ROOM / BLOCK_SIZE;
// The lines of a block, about 1.4 times its bytes as JSON on directory files of ordinary headers,
// fill this bound only for headers of a few items.
constexpr std::size_t MOST_LINES_OF_BLOCK = 2 * BLOCK_SIZE;
// The lines' memory: their bound and room for the one that crosses it.
constexpr std::size_t LINES_MEMORY = MOST_LINES_OF_BLOCK + std::size_t{16} * 1024;
constexpr unsigned MOST_THREADS = 4;

enum class BlockEnd {
  NextBlock,   // at the first header that begins in a later block
  LinesFull,   // at a header of the block, its lines having filled their bound
  NotInBatch,  // at a header the batch does not hold whole, or at the batch's end
  NoSignature, // at bytes that do not begin a header
};

// Each on cache lines of its own, as the threads write theirs for each header.
struct alignas(64) BlockListing {
  std::size_t start = 0; // where the walk began, in the batch
  std::size_t end = 0;   // where it stopped
  BlockEnd stop = BlockEnd::NextBlock;
  std::unique_ptr<LineLayout> layout;
  LaidOutLines lines{LINES_MEMORY};
  struct Damaged {
    std::size_t beforeLine; // where in lines it goes
    std::size_t offset;     // where it begins in the batch
    HeaderSums sums;
  };
  std::vector<Damaged> damaged;
  std::uint32_t hightime = 0;
  std::atomic<bool> walked = false; // set by the walk's thread once the rest is written
};

// Where a batch lies in the file: bytes is the batch, offset the file's offset of its first byte.
struct Batch {
  std::span<unsigned char> bytes;
  std::uint64_t offset = 0;
};

// Walks the batch's headers from start until one begins at boundary or after, or the block's
// lines fill their bound.
void walkBlock(const Batch& batch, std::size_t start, std::size_t boundary, BlockListing& block) {
  block.start = start;
  block.end = start;
  block.stop = BlockEnd::NextBlock;
  block.lines.clear();
  block.damaged.clear();
  block.hightime = 0;
  if (start >= boundary) {
    return;
  }
  pfh::Reader reader(batch.bytes.subspan(start));
  LineItems items;
  for (;;) {
    std::size_t at = start + static_cast<std::size_t>(reader.position());
    block.end = at;
    if (at >= boundary) {
      return;
    }
    if (block.lines.size() >= MOST_LINES_OF_BLOCK) {
      block.stop = BlockEnd::LinesFull;
      return;
    }
    pfh::Step step = reader.next(items);
    const pfh::StepKind kind = step.kind();
    if (kind != pfh::StepKind::Header) {
      block.stop = kind == pfh::StepKind::StrayBytes ? BlockEnd::NoSignature : BlockEnd::NotInBatch;
      return;
    }
    const pfh::HeaderView& header = step.header();
    if (header.passes()) {
      ShortLine line = items.lineOf(header);
      block.hightime = std::max(block.hightime, line.latestUpload);
      block.layout->layOut(line, {batch.offset + at, false}, block.lines);
    } else {
      block.damaged.push_back(
          {block.lines.size(), at, {header.expectedSum(), header.computedSum()}});
    }
  }
}

void printBlock(const BlockListing& block, const Batch& batch, const char* name, Listing& listing) {
  std::size_t printed = 0;
  for (const BlockListing::Damaged& damaged : block.damaged) {
    listing.printer.laidOut(block.lines.from(printed, damaged.beforeLine));
    listing.printer.damaged(name, damaged.sums, {batch.offset + damaged.offset, false});
    printed = damaged.beforeLine;
  }
  listing.printer.laidOut(block.lines.from(printed, block.lines.size()));
  listing.hightime = std::max(listing.hightime, block.hightime);
  listing.faultyEntry = listing.faultyEntry || !block.damaged.empty();
}

// Waits for the block's walk, walking blocks that no thread has taken yet meanwhile.
void awaitWalk(const BlockListing& block, WorkerThreads& workers) {
  while (!block.walked.load(std::memory_order_acquire)) {
    if (!workers.runOneLeft()) {
      std::this_thread::yield();
    }
  }
}

// A batch's memory, with room before it for the bytes the batch before did not list.
class BatchMemory {
public:
  unsigned char* batch() { return bytes_.get() + KEPT_ROOM; }

private:
  // Not cleared first: only what was read into it is walked.
  std::unique_ptr<unsigned char[]> bytes_ =
      std::make_unique_for_overwrite<unsigned char[]>(KEPT_ROOM + BATCH_SIZE);
};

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

unsigned threadsForListing(const InputFile& file, const ListingPrinter& printer) {
  std::optional<std::uint64_t> size = file.knownSize();
  // Below 24 MiB the first batch's read and the last batch, which are one thread's, and the
  // threads' start take what the rest gains: 9 MB listed 0.0099 s against one thread's 0.0072,
  // 20 MB as fast, 40 MB 0.0176 against 0.0255.
  constexpr std::uint64_t SMALLEST = std::uint64_t{24} * 1024 * 1024;
  if (!printer.laysOutApart() || !size || *size < SMALLEST || !file.isRegular()) {
    return 1;
  }
  return std::min(usableProcessors(), MOST_THREADS);
}

int listInParts(pfh::ByteSource& file, const char* name, Listing& run, unsigned threads) {
  // Two batches' memory: the next batch is read while the last one is walked.
  std::array<BatchMemory, 2> memory;
  std::vector<BlockListing> blocks(MOST_BLOCKS);
  for (BlockListing& block : blocks) {
    block.layout = run.printer.layoutOf(name);
  }
  WorkerThreads workers(threads - 1);
  std::size_t current = 0;
  std::size_t kept = 0; // the bytes before the batch that the last batch did not list
  BatchRead read = readBatch(file, memory[current].batch());
  std::uint64_t readSoFar = read.count; // from the file, the batch read ahead included
  BatchRead nextRead;
  std::span<unsigned char> unlisted(memory[current].batch(), read.count);
  while (read.full()) {
    Batch batch{{memory[current].batch() - kept, kept + BATCH_SIZE}, readSoFar - BATCH_SIZE - kept};
    std::size_t blockCount = (batch.bytes.size() + BLOCK_SIZE - 1) / BLOCK_SIZE;
    auto boundaryOf = [&](std::size_t index) {
      return std::min((index + 1) * BLOCK_SIZE, batch.bytes.size());
    };
    for (std::size_t index = 0; index < blockCount; ++index) {
      blocks[index].walked.store(false, std::memory_order_relaxed);
    }
    WorkerThreads::Task walkOne = [&](std::size_t index, std::size_t /*thread*/) {
      std::size_t boundary = boundaryOf(index);
      std::size_t from =
          index == 0 ? 0 : pfh::firstHeaderSeam(batch.bytes, index * BLOCK_SIZE, boundary);
      walkBlock(batch, from, boundary, blocks[index]);
      blocks[index].walked.store(true, std::memory_order_release);
    };
    workers.start(blockCount, walkOne);
    unsigned char* next = memory[1 - current].batch();
    nextRead = readBatch(file, next);
    readSoFar += nextRead.count;

    std::size_t listed = 0; // where the walk of the batch has got to
    BlockEnd stop = BlockEnd::NextBlock;
    for (std::size_t index = 0; index < blockCount && stop == BlockEnd::NextBlock; ++index) {
      std::size_t boundary = boundaryOf(index);
      BlockListing& block = blocks[index];
      awaitWalk(block, workers);
      if (listed >= boundary) {
        continue; // a header of the block before reached over this one
      }
      if (block.start != listed) {
        walkBlock(batch, listed, boundary, block);
      }
      printBlock(block, batch, name, run);
      while (block.stop == BlockEnd::LinesFull) {
        walkBlock(batch, block.end, boundary, block);
        printBlock(block, batch, name, run);
      }
      listed = block.end;
      stop = block.stop;
    }
    workers.finish();
    unlisted = batch.bytes.subspan(listed);
    if (stop == BlockEnd::NoSignature || unlisted.size() > KEPT_ROOM) {
      // Stray bytes, or a header too long for the batches: the step takes over.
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
  RestOfFile rest(unlisted, {}, read, file);
  run.readerStart = readSoFar - unlisted.size();
  pfh::Reader reader(rest);
  return listRemainingHeaders(reader, name, run);
}
