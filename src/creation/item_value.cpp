#include "creation/item_value.h"

#include <algorithm>

ItemValue integerValue(std::uint32_t number, std::size_t width) {
  ItemValue value;
  value.length = std::min<std::size_t>(width, 4);
  for (std::size_t i = 0; i < value.length; ++i) {
    value.bytes[i] = static_cast<unsigned char>(number >> (8 * i));
  }
  return value;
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
  return static_cast<std::uint8_t>(answer.number());
}

ItemValue answeredValue(const ItemDef& row, const Answer& answer) {
  switch (row.type) {
  case ITEM_STRING:
    return textValue(answer.text(), row.maxLength != 0 ? row.maxLength : MAX_VALUE_LENGTH);
  case ITEM_BYTE:
  case ITEM_WORD:
  case ITEM_LONG:
    // The integer type codes are their widths in bytes.
    return integerValue(answer.number(), row.type);
  case ITEM_COMPRESSION:
    return integerValue(compressionCode(answer), 1);
  default:
    return ItemValue();
  }
}

ItemValue filledValue(const ItemDef& row) {
  ItemValue value;
  value.length = row.maxLength;
  std::fill_n(value.bytes.begin(), value.length, (row.flags & FLAG_BLANK_FILL) != 0 ? ' ' : 0);
  return value;
}
