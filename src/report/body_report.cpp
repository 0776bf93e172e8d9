#include "report/body_report.h"

#include "files/block_sum.h"
#include "files/messages.h"
#include "report/body_blocks.h"
#include "report/line_end_folding.h"
#include "report/visible_body_display.h"

void BodyDisplay::sumAndShow(std::span<const unsigned char> block, std::uint16_t& bodySum,
                             bool strip) {
  if (shown_.size() < block.size() + 1) {
    shown_.resize(block.size() + 1);
  }
  std::size_t count = folding_.foldAndSum(block, shown_.data(), bodySum, strip);
  std::fwrite(shown_.data(), 1, count, out_);
}

void BodyDisplay::finish() {
  unsigned char last = 0;
  std::fwrite(&last, 1, folding_.finish(&last), out_);
}

namespace {

// Read block sizes, chosen by timing a 512 MiB body: a copy took 0.15-0.22 s in blocks of 1 MiB
// against 0.25-0.32 s in blocks of 64 KiB; the display is as fast in blocks of 256 KiB as of
// 1 MiB, with a quarter of the memory for the block and its folded copy.
constexpr std::size_t COPY_BLOCK_SIZE = std::size_t{1024} * 1024;
constexpr std::size_t DISPLAY_BLOCK_SIZE = std::size_t{256} * 1024;

// Stands in for a display under -h, where the body is only summed.
struct NoDisplay {
  void sumAndShow(std::span<const unsigned char> block, std::uint16_t& bodySum, bool strip) {
    sumBodyBlock(block, nullptr, bodySum, strip);
  }
  void finish() {}
};

// The visible-controls display on a terminal takes the bytes already summed and stripped.
struct SummedVisibleDisplay {
  VisibleBodyDisplay display;
  std::vector<unsigned char> stripped; // under -7, the block as shown
  void sumAndShow(std::span<const unsigned char> block, std::uint16_t& bodySum, bool strip) {
    if (strip && stripped.size() < block.size()) {
      stripped.resize(block.size());
    }
    display.show(sumBodyBlock(block, stripped.data(), bodySum, strip));
  }
  void finish() { display.finish(); }
};

template <typename Display> BodyRead sumAndShow(pfh::Reader& input, Display& display, bool strip) {
  BodyRead body;
  pfh::Block block = input.nextBlock();
  for (; block.kind == pfh::BlockKind::Bytes; block = input.nextBlock()) {
    display.sumAndShow(block.bytes, body.bodySum, strip);
  }
  body.readError = block.error;
  // A carriage return held back before a read error may have been half of a pair.
  if (block.kind != pfh::BlockKind::ReadError) {
    display.finish();
  }
  return body;
}

} // namespace

BodyRead displayBody(pfh::Reader& input, std::FILE* out, bool strip, bool visibleControls) {
  if (out == nullptr) {
    input.useBlocksOf(COPY_BLOCK_SIZE);
    NoDisplay none;
    return sumAndShow(input, none, false);
  }
  if (visibleControls) {
    SummedVisibleDisplay display{VisibleBodyDisplay(out), {}};
    BodyRead body = sumAndShow(input, display, strip);
    display.display.endLine();
    return body;
  }
  input.useBlocksOf(DISPLAY_BLOCK_SIZE);
  BodyDisplay display(out);
  return sumAndShow(input, display, strip);
}

BodyCopy copyBody(const BodyInput& input, ByteSink& output, const char* outputName, bool strip,
                  std::FILE* err) {
  BodyCopy copy;
  BodyBlocks blocks(input.reader, input.descriptor, COPY_BLOCK_SIZE, strip);
  SummedBlock taken = blocks.next();
  for (; taken.block.kind == pfh::BlockKind::Bytes; taken = blocks.next()) {
    copy.read.bodySum = static_cast<std::uint16_t>(copy.read.bodySum + taken.sum);
    if (!output.write(taken.block.bytes)) {
      reportError(err, outputName);
      copy.writeFailed = true;
      return copy;
    }
  }
  copy.read.readError = taken.block.error;
  return copy;
}

bool checkBodySum(Console console, const char* inputName, BodyRead body,
                  std::optional<std::uint16_t> expected) {
  std::fflush(console.out);
  if (body.readError != 0) {
    reportSystemError(console.err, inputName, body.readError);
    return false;
  }
  if (expected != body.bodySum) {
    warnBodyChecksum(console.err, inputName, body.bodySum);
  }
  return true;
}
