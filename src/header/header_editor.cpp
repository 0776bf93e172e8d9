/*
 * Changes single items of an existing header and keeps the others with their values and order. The
 * constructor copies the items, set() and remove() work on that list, and build() lays it out with
 * file size, body offset and header checksum computed anew. No defaults are added for other items.
 */
#include <algorithm>
#include <vector>

#include "header/header_layout.h"
#include "pfh/catalogue.h"
#include "pfh/editor.h"
#include "pfh/values.h"

namespace pfh {

namespace {

struct Entry {
  std::uint16_t number;
  std::vector<unsigned char> value;
};

// Leaves exactly one entry of the number. An existing one keeps its place and later repeats go; a
// new one goes before the first larger number, so 7 added to 2, 4, 9 lands before 9, and 12 at the
// end.
void put(std::vector<Entry>& entries, std::uint16_t number, std::span<const unsigned char> value) {
  auto isNumber = [number](const Entry& entry) { return entry.number == number; };
  auto first = std::find_if(entries.begin(), entries.end(), isNumber);
  if (first != entries.end()) {
    first->value.assign(value.begin(), value.end());
    entries.erase(std::remove_if(first + 1, entries.end(), isNumber), entries.end());
    return;
  }
  auto before = std::find_if(entries.begin(), entries.end(),
                             [number](const Entry& entry) { return entry.number > number; });
  entries.insert(before, {number, {value.begin(), value.end()}});
}

} // namespace

struct HeaderEditor::Items {
  std::vector<Entry> entries; // in the header's order

  // The header with the computed items as zero bytes of their widths.
  HeaderLayout layOut() const {
    // Works on a copy, so that asking for a length does not add the computed items to the stored
    // entries or zero their values.
    std::vector<Entry> laidOut = entries;
    for (std::uint16_t number : {ID_FILE_SIZE, ID_BODY_OFFSET, ID_HEADER_CHECKSUM}) {
      put(laidOut, number, std::vector<unsigned char>(valueWidth(findItemDef(number).type)));
    }
    HeaderLayout layout;
    for (const Entry& entry : laidOut) {
      layout.add(entry.number, entry.value);
    }
    return layout;
  }
};

HeaderEditor::HeaderEditor(const HeaderView& header) : items_(std::make_unique<Items>()) {
  for (Item item : header) {
    // The value bytes are copied, so the editor does not depend on the header's memory. Repeated
    // numbers are kept until set() or remove() touches them.
    items_->entries.push_back({item.number, {item.value.begin(), item.value.end()}});
  }
}
HeaderEditor::~HeaderEditor() = default;
HeaderEditor::HeaderEditor(const HeaderEditor& other)
    : items_(std::make_unique<Items>(*other.items_)) {}
HeaderEditor& HeaderEditor::operator=(const HeaderEditor& other) {
  if (this != &other) {
    *items_ = *other.items_;
  }
  return *this;
}
HeaderEditor::HeaderEditor(HeaderEditor&&) noexcept = default;
HeaderEditor& HeaderEditor::operator=(HeaderEditor&&) noexcept = default;

ValueCheck HeaderEditor::set(std::uint16_t number, std::span<const unsigned char> value) {
  ValueCheck check = checkValue(number, value);
  if (check.ok()) {
    put(items_->entries, number, value);
  }
  return check;
}

// Takes out every entry of the number. The three computed items come back when the header is laid
// out.
void HeaderEditor::remove(std::uint16_t number) {
  std::erase_if(items_->entries, [number](const Entry& entry) { return entry.number == number; });
}

std::size_t HeaderEditor::length() const {
  return items_->layOut().length();
}

bool HeaderEditor::fits(std::uint64_t bodyLength) const {
  return fileSizeHolds(length(), bodyLength);
}

BuiltHeader HeaderEditor::build(std::uint64_t bodyLength) const {
  // No body sum is passed, so Body-checksum keeps the value in the list. If the body has changed,
  // the caller must set() the new sum first.
  return items_->layOut().finish(bodyLength, std::nullopt);
}

} // namespace pfh
