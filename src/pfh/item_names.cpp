/*
 * Turns the item names and numbers typed by a user into item numbers, and an item's catalogue row
 * into the rule its value is read by. A caller runs itemNumberOf first and passes a number it
 * found to valueRuleOf.
 */
#include "item_names.h"

#include <algorithm>
#include <cctype>

#include "pfh/catalogue.h"

namespace {

bool sameLetters(std::string_view one, std::string_view other) {
  // The sizes are compared first because std::equal takes its length from one alone and would
  // otherwise run past a shorter other.
  return one.size() == other.size() &&
         std::equal(one.begin(), one.end(), other.begin(), [](char left, char right) {
           return std::tolower(static_cast<unsigned char>(left)) ==
                  std::tolower(static_cast<unsigned char>(right));
         });
}

} // namespace

std::optional<std::uint16_t> itemNumberOf(std::string_view name) {
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    if (sameLetters(name, row.name)) {
      return row.number;
    }
  }
  std::optional<std::uint64_t> number = readNumber(name, 0xFFFF);
  // readNumber lets 0 through, but item numbers start at 1, so "0" counts as no item.
  if (!number || *number == 0) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(*number);
}

ValueRule valueRuleOf(std::uint16_t number) {
  const pfh::ItemDef& row = pfh::findItemDef(number);
  switch (row.type) {
  case pfh::ValueType::Text:
    return {ValueKind::Text, row.length};
  case pfh::ValueType::Byte:
  case pfh::ValueType::Word:
  case pfh::ValueType::Long:
    // The integer kinds' type code is their width in bytes.
    return {ValueKind::Number, static_cast<std::size_t>(row.type)};
  case pfh::ValueType::Seu:
    return {ValueKind::Number, 1};
  case pfh::ValueType::Time:
    return {ValueKind::Time, 4};
  case pfh::ValueType::Compression:
    return {ValueKind::Compression, 1};
  case pfh::ValueType::Raw:
    break;
  }
  return {ValueKind::Raw, 0};
}
