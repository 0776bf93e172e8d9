#include "report/body_report.h"

#include <cstring>

#include "files/messages.h"
#include "header/body_checksum.h"

void BodyDisplay::show(std::span<unsigned char> block) {
  if (block.empty()) {
    return;
  }
  unsigned char* read = block.data();
  unsigned char* const end = read + block.size();
  if (pendingCarriageReturn_) {
    pendingCarriageReturn_ = false;
    // A line feed after the carriage return is the pair's line end and is shown below as it is.
    if (*read != '\n') {
      std::fputc('\r', out_);
      std::fputc(*read++, out_);
    }
  }
  // A pair shrinks to one line end, so the shown bytes are packed down in place and go out in
  // one write.
  unsigned char* const shown = read;
  unsigned char* write = read;
  while (read < end) {
    auto* carriageReturn = static_cast<unsigned char*>(std::memchr(read, '\r', end - read));
    unsigned char* runEnd = carriageReturn != nullptr ? carriageReturn : end;
    if (write != read) {
      std::memmove(write, read, runEnd - read);
    }
    write += runEnd - read;
    if (carriageReturn == nullptr) {
      break;
    }
    if (carriageReturn + 1 == end) {
      pendingCarriageReturn_ = true;
      break;
    }
    unsigned char next = carriageReturn[1];
    if (next != '\n') {
      *write++ = '\r';
    }
    *write++ = next;
    read = carriageReturn + 2;
  }
  std::fwrite(shown, 1, write - shown, out_);
}

void BodyDisplay::finish() {
  if (pendingCarriageReturn_) {
    std::fputc('\r', out_);
    pendingCarriageReturn_ = false;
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

BodyCopy copyBody(ByteReader& input, ByteSink& output, const char* outputName, bool strip,
                  std::FILE* err) {
  BodyCopy copy;
  for (std::span<unsigned char> block = input.nextBlock(); !block.empty();
       block = input.nextBlock()) {
    sumAndStrip(block, copy.bodySum, strip);
    if (!output.write(block)) {
      reportError(err, outputName);
      copy.writeFailed = true;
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
