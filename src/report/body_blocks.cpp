#include "report/body_blocks.h"

#include <system_error>

#include "files/block_sum.h"

namespace {
// Below this many blocks to go, the thread costs about what it saves.
constexpr std::size_t FEWEST_BLOCKS_AHEAD = 4;
} // namespace

BodyBlocks::BodyBlocks(pfh::Reader& reader, int regularFile, std::size_t blockSize, bool strip)
    : reader_(reader), regularFile_(regularFile), blockSize_(blockSize), strip_(strip) {
  reader_.useBlocksOf(blockSize);
}

SummedBlock BodyBlocks::next() {
  if (ahead_) {
    return ahead_->next();
  }
  pfh::Block block = reader_.nextBlock();
  std::uint16_t sum = 0;
  if (block.kind == pfh::BlockKind::Bytes) {
    sumBodyBlock(block.bytes, sum, strip_);
  }
  // The reader has now handed out all it read, and its last read succeeded (the header came
  // whole before it), so the descriptor stands at the first byte not yet seen.
  if (block.kind == pfh::BlockKind::Bytes && regularFile_ >= 0) {
    std::optional<std::uint64_t> size = reader_.knownSize();
    if (size && *size >= reader_.position() + FEWEST_BLOCKS_AHEAD * blockSize_) {
      try {
        ahead_ = std::make_unique<ReadAhead>(regularFile_, blockSize_, strip_);
      } catch (const std::system_error&) {
        // Without a thread the reader goes on alone.
      }
    }
    regularFile_ = -1;
  }
  return {block, sum};
}
