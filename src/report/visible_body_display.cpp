/*
 * Turns body blocks into visible text: show joins a block to any held-back tail, convert fills
 * shown_, and writeShown writes it out and empties it. Call finish after the last block, or a tail
 * still held back is not shown; endLine goes after that, since it relies on the lineOpen_ that
 * writeShown leaves.
 */
#include "report/visible_body_display.h"

#include "text/visible_text.h"

void VisibleBodyDisplay::show(std::span<const unsigned char> block) {
  std::span<const unsigned char> bytes = block;
  if (!heldBack_.empty()) {
    heldBack_.insert(heldBack_.end(), block.begin(), block.end());
    bytes = heldBack_;
  }
  std::size_t taken = convert(bytes, false);
  // Copied out before the swap, because bytes may be a view of heldBack_ itself.
  std::vector<unsigned char> tail(bytes.begin() + static_cast<std::ptrdiff_t>(taken), bytes.end());
  heldBack_.swap(tail);
  writeShown();
}

void VisibleBodyDisplay::finish() {
  convert(heldBack_, true);
  heldBack_.clear();
  writeShown();
}

std::size_t VisibleBodyDisplay::convert(std::span<const unsigned char> bytes, bool bodyEnds) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes[at] == '\r') {
      if (at + 1 == bytes.size()) {
        if (!bodyEnds) {
          break;
        }
        shown_ += "^M";
        ++at;
        continue;
      }
      // The byte after a lone carriage return never opens a pair itself.
      unsigned char next = bytes[at + 1];
      if (next == '\n') {
        shown_ += '\n';
        at += 2;
      } else if (next == '\r') {
        // Both are taken at once, so in "\r\r\n" the line feed is left to shownFormAt on its own.
        shown_ += "^M^M";
        at += 2;
      } else {
        shown_ += "^M";
        ++at;
      }
      continue;
    }
    ShownForm form = shownFormAt(bytes.subspan(at), bodyEnds);
    if (form.bytes == 0) {
      break;
    }
    shown_.append(form.form);
    at += form.bytes;
  }
  return at;
}

void VisibleBodyDisplay::endLine() {
  if (lineOpen_) {
    std::fputc('\n', out_);
    lineOpen_ = false;
  }
}

void VisibleBodyDisplay::writeShown() {
  // With nothing new to show, lineOpen_ keeps its earlier value.
  if (!shown_.empty()) {
    lineOpen_ = shown_.back() != '\n';
  }
  std::fwrite(shown_.data(), 1, shown_.size(), out_);
  shown_.clear();
}
