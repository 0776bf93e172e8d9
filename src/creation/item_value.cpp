/*
 * Turns an answer into the bytes of one item. The row's type picks the conversion, and numbers and
 * texts alike end in textValue, whose length cap keeps the copy inside the fixed array.
 */
#include "creation/item_value.h"

#include <algorithm>
#include <vector>

#include "pfh/values.h"

ItemValue integerValue(std::uint32_t number, std::size_t width) {
  std::vector<unsigned char> bytes = pfh::lowByteFirst(number, std::min<std::size_t>(width, 4));
  return textValue(bytes, bytes.size());
}

ItemValue textValue(std::span<const unsigned char> text, std::size_t limit) {
  ItemValue value;
  value.length = std::min({text.size(), limit, MAX_VALUE_LENGTH});
  std::copy_n(text.begin(), value.length, value.bytes.begin());
  return value;
}

std::uint8_t compressionCode(const Answer& answer) {
  if (answer.mentionsArc()) {
    return 1;
  }
  if (answer.mentionsZip()) {
    return 2;
  }
  // The cast keeps only the low byte, so an answer of 258 gives 2, the same as zip.
  return static_cast<std::uint8_t>(answer.number());
}

ItemValue answeredValue(const pfh::ItemDef& row, const Answer& answer) {
  switch (row.type) {
  case pfh::ValueType::Text:
    // A row length of 0 sets no limit, which leaves the 255 bytes.
    return textValue(answer.text(), row.length != 0 ? row.length : MAX_VALUE_LENGTH);
  case pfh::ValueType::Byte:
  case pfh::ValueType::Word:
  case pfh::ValueType::Long:
    return integerValue(answer.number(), pfh::valueWidth(row.type));
  case pfh::ValueType::Compression:
    return integerValue(compressionCode(answer), 1);
  default:
    return ItemValue();
  }
}
