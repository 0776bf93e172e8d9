#include "report/body_report.h"

#include <cstring>

#include "files/messages.h"
#include "header/body_checksum.h"
#include "report/visible_body_display.h"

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

namespace {

// Stands in for a display under -h, where the body is only summed.
struct NoDisplay {
  void show(std::span<unsigned char>) {}
  void finish() {}
};

template <typename Display>
std::uint16_t sumAndShow(ByteReader& input, Display& display, bool strip) {
  std::uint16_t bodySum = 0;
  for (std::span<unsigned char> block = input.nextBlock(); !block.empty();
       block = input.nextBlock()) {
    sumAndStrip(block, bodySum, strip);
    display.show(block);
  }
  // A carriage return held back before a read error may have been half of a pair.
  if (!input.failed()) {
    display.finish();
  }
  return bodySum;
}

} // namespace

std::uint16_t displayBody(ByteReader& input, std::FILE* out, bool strip, bool visibleControls) {
  if (out == nullptr) {
    NoDisplay none;
    return sumAndShow(input, none, false);
  }
  if (visibleControls) {
    VisibleBodyDisplay display(out);
    return sumAndShow(input, display, strip);
  }
  BodyDisplay display(out);
  return sumAndShow(input, display, strip);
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

bool checkBodySum(Console console, const ByteReader& input, const char* inputName,
                  std::uint16_t bodySum, ExpectedBodySum expected) {
  std::fflush(console.out);
  if (input.failed()) {
    reportSystemError(console.err, inputName, input.error());
    return false;
  }
  if (!expected.matches(bodySum)) {
    std::fprintf(console.err, "Warning: %s: body checksum error (%04x)\n", inputName, bodySum);
  }
  return true;
}
