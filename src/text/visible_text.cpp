#include "text/visible_text.h"

namespace {

constexpr std::string_view C0_FORMS = "^@^A^B^C^D^E^F^G^H^I^J^K^L^M^N^O"
                                      "^P^Q^R^S^T^U^V^W^X^Y^Z^[^\\^]^^^_";
constexpr std::string_view C1_FORMS =
    "M-^@M-^AM-^BM-^CM-^DM-^EM-^FM-^GM-^HM-^IM-^JM-^KM-^LM-^MM-^NM-^O"
    "M-^PM-^QM-^RM-^SM-^TM-^UM-^VM-^WM-^XM-^YM-^ZM-^[M-^\\M-^]M-^^M-^_";
// U+202A..U+202E are E2 80 AA..AE in UTF-8; U+2066..U+2069 are E2 81 A6..A9.
constexpr std::string_view EMBEDDING_FORMS = "<U+202A><U+202B><U+202C><U+202D><U+202E>";
constexpr std::string_view ISOLATE_FORMS = "<U+2066><U+2067><U+2068><U+2069>";
constexpr std::size_t BIDI_FORM_LENGTH = 8;

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that lead opens, and the range its second byte must lie in
// (which excludes overlong forms, surrogates and code points past U+10FFFF); 0 for a byte that
// opens none.
struct SequenceRule {
  std::size_t length;
  unsigned char secondLow;
  unsigned char secondHigh;
};

SequenceRule sequenceRule(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) {
    return {2, 0x80, 0xBF};
  }
  if (lead == 0xE0) {
    return {3, 0xA0, 0xBF};
  }
  if (lead == 0xED) {
    return {3, 0x80, 0x9F};
  }
  if (lead >= 0xE1 && lead <= 0xEF) {
    return {3, 0x80, 0xBF};
  }
  if (lead == 0xF0) {
    return {4, 0x90, 0xBF};
  }
  if (lead >= 0xF1 && lead <= 0xF3) {
    return {4, 0x80, 0xBF};
  }
  if (lead == 0xF4) {
    return {4, 0x80, 0x8F};
  }
  return {0, 0, 0};
}

// Bytes of the valid UTF-8 sequence at the start of text: 0 when there is none, or when text
// stops inside a sequence that is valid so far and needMore is set.
std::size_t validSequenceLength(std::span<const unsigned char> text, bool& needMore) {
  needMore = false;
  SequenceRule rule = sequenceRule(text[0]);
  if (rule.length == 0) {
    return 0;
  }
  for (std::size_t index = 1; index < rule.length; ++index) {
    if (index == text.size()) {
      needMore = true;
      return 0;
    }
    unsigned char byte = text[index];
    bool fits =
        index == 1 ? byte >= rule.secondLow && byte <= rule.secondHigh : isContinuation(byte);
    if (!fits) {
      return 0;
    }
  }
  return rule.length;
}

ShownForm c0Form(unsigned char control) {
  return {1, C0_FORMS.substr(std::size_t{2} * control, 2), 2};
}

ShownForm c1Form(std::size_t bytes, unsigned char control) {
  return {bytes, C1_FORMS.substr(std::size_t{4} * (control - 0x80u), 4), 4};
}

// The form of the bidirectional control at the start of text, if one is there; bytes 0 else.
ShownForm bidiForm(std::span<const unsigned char> text) {
  if (text.size() < 3 || text[0] != 0xE2) {
    return {};
  }
  std::string_view forms;
  std::size_t index = 0;
  if (text[1] == 0x80 && text[2] >= 0xAA && text[2] <= 0xAE) {
    forms = EMBEDDING_FORMS;
    index = text[2] - 0xAAu;
  } else if (text[1] == 0x81 && text[2] >= 0xA6 && text[2] <= 0xA9) {
    forms = ISOLATE_FORMS;
    index = text[2] - 0xA6u;
  } else {
    return {};
  }
  return {3, forms.substr(index * BIDI_FORM_LENGTH, BIDI_FORM_LENGTH), BIDI_FORM_LENGTH};
}

} // namespace

ShownForm shownFormAt(std::span<const unsigned char> text, bool textEnds) {
  unsigned char first = text[0];
  if (first < 0x20 && first != '\t' && first != '\n') {
    return c0Form(first);
  }
  if (first == 0x7F) {
    return {1, "^?", 2};
  }
  auto asIs = [&](std::size_t bytes) {
    return ShownForm{bytes, {reinterpret_cast<const char*>(text.data()), bytes}, 1};
  };
  if (first < 0x80) {
    return asIs(1);
  }
  bool needMore = false;
  std::size_t sequence = validSequenceLength(text, needMore);
  if (needMore && !textEnds) {
    return {};
  }
  if (sequence == 2 && first == 0xC2 && text[1] < 0xA0) {
    return c1Form(2, text[1]);
  }
  if (sequence > 0) {
    return asIs(sequence);
  }
  if (first < 0xA0) {
    return c1Form(1, first);
  }
  return asIs(1); // a stray byte a terminal shows as one replacement character
}

ShownForm shownItemFormAt(std::span<const unsigned char> text) {
  if (text[0] == '\t' || text[0] == '\n') {
    return c0Form(text[0]);
  }
  if (ShownForm bidi = bidiForm(text); bidi.bytes != 0) {
    return bidi;
  }
  return shownFormAt(text, true);
}

std::string visibleText(std::string_view text) {
  std::string shown;
  forEachShownForm(text, SIZE_MAX, [&](std::string_view form) { shown.append(form); });
  return shown;
}
