/*
 * Looks up one item of a parsed header by number, as an integer or as text, with nullopt when the
 * header has no such item.
 */
#include "pfh/items.h"

namespace pfh {

namespace {
// The last item numbered number; none without one.
std::optional<Item> lastItem(const HeaderView& header, std::uint16_t number) {
  std::optional<Item> last;
  // Runs to the end instead of stopping at the first match, because a later item replaces an
  // earlier one.
  for (Item item : header) {
    if (item.number == number) {
      last = item;
    }
  }
  return last;
}
} // namespace

std::optional<std::uint32_t> integerItem(const HeaderView& header, std::uint16_t number) {
  std::optional<Item> item = lastItem(header, number);
  return item ? std::optional(item->integer()) : std::nullopt;
}

std::optional<std::string_view> textItem(const HeaderView& header, std::uint16_t number) {
  std::optional<Item> item = lastItem(header, number);
  return item ? std::optional(item->text()) : std::nullopt;
}

} // namespace pfh
