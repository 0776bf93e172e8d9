#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Texts and bodies come from whoever uploaded the file. On a terminal every byte that it would
// take as a control is shown instead: C0 bytes but TAB and LF as ^@ .. ^_, DEL as ^?, and the C1
// controls (U+0080..U+009F in UTF-8, or a byte 0x80..0x9F outside a valid UTF-8 sequence) as
// M-^@ .. M-^_. Every other byte, valid UTF-8 included, is shown as it is. An item text is one
// line of what the operator reads, so there TAB and LF are shown too (^I, ^J), and so are the
// bidirectional controls U+202A..U+202E and U+2066..U+2069 (as <U+202E>), which would reorder
// what follows them.

// How the bytes at the start of a text are shown.
struct ShownForm {
  std::size_t bytes = 0;   // bytes of the text it stands for; 0: more bytes are needed to decide
  std::string_view form;   // what reaches the terminal
  std::size_t columns = 0; // terminal columns it takes: one per character, two for ^[, and so on
};

// The shown form of the first byte or UTF-8 sequence of text, which is not empty. When
// textEnds is false and text stops inside what may still become a valid UTF-8 sequence, the
// form has bytes 0 and the caller supplies more. A control at the start is converted even when
// it is a carriage return: the body's line ends are the caller's to find.
ShownForm shownFormAt(std::span<const unsigned char> text, bool textEnds);

// The shown form of the first byte or UTF-8 sequence of an item text, which is not empty.
ShownForm shownItemFormAt(std::span<const unsigned char> text);

// Hands put the shown forms of an item text's first characters in order, as many as fit in
// maxColumns without cutting one, and returns the columns they take.
template <typename Put>
std::size_t forEachShownForm(std::string_view text, std::size_t maxColumns, Put&& put) {
  std::span<const unsigned char> rest(reinterpret_cast<const unsigned char*>(text.data()),
                                      text.size());
  std::size_t used = 0;
  while (!rest.empty()) {
    ShownForm shown = shownItemFormAt(rest);
    if (used + shown.columns > maxColumns) {
      break;
    }
    put(shown.form);
    used += shown.columns;
    rest = rest.subspan(shown.bytes);
  }
  return used;
}

// The shown form of a whole item text.
std::string visibleText(std::string_view text);
