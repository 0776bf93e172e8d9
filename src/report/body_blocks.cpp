#include "report/body_blocks.h"

#include <system_error>

#include "files/block_sum.h"

namespace {
// Below this many blocks to go, the thread costs about what it saves.
constexpr std::size_t FEWEST_BLOCKS_AHEAD = 4;
} // namespace

BodyBlocks::BodyBlocks(pfh::Reader& reader, int descriptor, std::size_t blockSize, bool strip)
    : reader_(reader), descriptor_(descriptor), blockSize_(blockSize), strip_(strip) {
  reader_.useBlocksOf(blockSize);
}

SummedBlock BodyBlocks::next() {
  if (ahead_) {
    return ahead_->next();
  }
  SummedBlock taken{reader_.nextBlock()};
  if (taken.block.kind != pfh::BlockKind::Bytes) {
    return taken;
  }
  // The reader's bytes are its own: a stripped block is a copy.
  if (strip_ && stripped_.size() < taken.block.bytes.size()) {
    stripped_.resize(taken.block.bytes.size());
  }
  taken.block.bytes = sumBodyBlock(taken.block.bytes, stripped_.data(), taken.sum, strip_);
  // The reader has now handed out all it read, and its last read succeeded (the header came
  // whole before it), so the descriptor stands at the first byte not yet seen. Only a regular
  // file has a known size.
  std::optional<std::uint64_t> size = descriptor_ >= 0 ? reader_.knownSize() : std::nullopt;
  if (size && *size >= reader_.position() + FEWEST_BLOCKS_AHEAD * blockSize_) {
    try {
      ahead_ = std::make_unique<ReadAhead>(descriptor_, blockSize_, strip_);
    } catch (const std::system_error&) {
      // Without a thread the reader goes on alone.
    }
  }
  descriptor_ = -1;
  return taken;
}
