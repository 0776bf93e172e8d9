// Item texts and bodies shown for a terminal: no control gets through (but TAB and LF in a body;
// in an item text no bidirectional control either), and a body shows alike however its blocks
// fall. The first byte is the block size, the rest the bytes.
#include <cstdint>
#include <string>

#include "report/visible_body_display.h"
#include "require.h"
#include "support/memory_stream.h"
#include "text/visible_text.h"

namespace {

// The code point of the well-formed UTF-8 sequence at text[at] and its length; length 0 when
// none starts there. Decoded apart from the code under test, by the code point's ranges.
struct Decoded {
  std::uint32_t codePoint = 0;
  std::size_t length = 0;
};

Decoded decodeAt(const std::string& text, std::size_t at) {
  auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  unsigned char lead = byte(at);
  std::size_t length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || at + length > text.size()) {
    return {};
  }
  std::uint32_t codePoint = lead & (0x7F >> length);
  for (std::size_t index = 1; index < length; ++index) {
    if ((byte(at + index) & 0xC0) != 0x80) {
      return {};
    }
    codePoint = codePoint << 6 | (byte(at + index) & 0x3F);
  }
  static constexpr std::uint32_t LOWEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < LOWEST[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return {};
  }
  return {codePoint, length};
}

bool isBidiControl(std::uint32_t codePoint) {
  return (codePoint >= 0x202A && codePoint <= 0x202E) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

// itemText: TAB, LF and the bidirectional controls count as controls too.
bool holdsNoControl(const std::string& shown, bool itemText) {
  for (std::size_t at = 0; at < shown.size();) {
    unsigned char first = static_cast<unsigned char>(shown[at]);
    Decoded decoded = decodeAt(shown, at);
    std::uint32_t codePoint = decoded.length > 0 ? decoded.codePoint : first;
    bool lineControl = codePoint == '\t' || codePoint == '\n';
    if ((codePoint < 0x20 && (itemText || !lineControl)) ||
        (codePoint >= 0x7F && codePoint < 0xA0) || (itemText && isBidiControl(codePoint))) {
      return false;
    }
    at += decoded.length > 0 ? decoded.length : 1;
  }
  return true;
}

std::string shownBody(std::span<const unsigned char> body, std::size_t blockSize) {
  MemoryOutput out;
  VisibleBodyDisplay display(out.stream());
  for (std::size_t start = 0; start < body.size(); start += blockSize) {
    display.show(body.subspan(start, std::min(blockSize, body.size() - start)));
  }
  display.finish();
  return out.text();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::size_t blockSize = data[0] + 1u;
  std::span<const unsigned char> bytes(data + 1, size - 1);
  std::string text(bytes.begin(), bytes.end());

  require(holdsNoControl(visibleText(text), true), "a control in a shown text");
  std::string whole = shownBody(bytes, bytes.size() + 1);
  require(holdsNoControl(whole, false), "a control in a shown body");
  require(shownBody(bytes, blockSize) == whole, "a body shows differently split into blocks");
  return 0;
}
