#include "report/body_report.h"

#include <cstring>

#include "report/messages.h"

void BodyDisplay::showAfterCarriageReturn(unsigned char byte) {
  if (byte == '\n') {
    std::fputc('\n', out_);
  } else {
    std::fputc('\r', out_);
    std::fputc(byte, out_);
  }
}

void BodyDisplay::show(std::span<const unsigned char> block) {
  std::size_t position = 0;
  if (pendingCarriageReturn_ && !block.empty()) {
    pendingCarriageReturn_ = false;
    showAfterCarriageReturn(block[0]);
    position = 1;
  }
  while (position < block.size()) {
    const void* found = std::memchr(block.data() + position, '\r', block.size() - position);
    std::size_t end =
        found ? static_cast<const unsigned char*>(found) - block.data() : block.size();
    std::fwrite(block.data() + position, 1, end - position, out_);
    if (end == block.size()) {
      return;
    }
    if (end + 1 == block.size()) {
      pendingCarriageReturn_ = true;
      return;
    }
    showAfterCarriageReturn(block[end + 1]);
    position = end + 2;
  }
}

void BodyDisplay::finish() {
  if (pendingCarriageReturn_) {
    std::fputc('\r', out_);
    pendingCarriageReturn_ = false;
  }
}

void sumAndStrip(std::span<unsigned char> block, std::uint16_t& bodySum, bool strip) {
  // A wider sum per block keeps the loop free of 16-bit wraps; only the low 16 bits count.
  std::uint32_t sum = bodySum;
  for (unsigned char byte : block) {
    sum += byte;
  }
  bodySum = static_cast<std::uint16_t>(sum);
  if (strip) {
    for (unsigned char& byte : block) {
      byte &= 0x7F;
    }
  }
}

std::uint16_t displayBody(ByteReader& input, std::FILE* out, bool strip) {
  std::uint16_t bodySum = 0;
  BodyDisplay display(out);
  for (std::span<unsigned char> block = input.nextBlock(); !block.empty();
       block = input.nextBlock()) {
    sumAndStrip(block, bodySum, strip && out != nullptr);
    if (out != nullptr) {
      display.show(block);
    }
  }
  if (out != nullptr) {
    display.finish();
  }
  return bodySum;
}

BodyCopy copyBody(ByteReader& input, std::FILE* output, const char* outputName, bool strip,
                  std::FILE* err) {
  BodyCopy copy;
  for (std::span<unsigned char> block = input.nextBlock(); !block.empty();
       block = input.nextBlock()) {
    sumAndStrip(block, copy.bodySum, strip);
    if (std::fwrite(block.data(), 1, block.size(), output) != block.size()) {
      reportError(err, outputName);
      copy.shortWrite = true;
      break;
    }
  }
  return copy;
}

void checkBodySum(Console console, const char* inputName, std::uint16_t bodySum,
                  bool sawBodyChecksum, std::uint16_t expectedBodySum) {
  std::fflush(console.out);
  if (!sawBodyChecksum || bodySum != expectedBodySum) {
    std::fprintf(console.err, "Warning: %s: body checksum error (%04x)\n", inputName, bodySum);
  }
}
