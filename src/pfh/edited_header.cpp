/*
 * Keeps a header's items as a list of number and value pairs that can be changed freely, then
 * writes them out again as one block of bytes. set(), remove() and bytesFor() all work on the same
 * items_, and bytesFor() itself calls set() for the three computed items, so it changes the object
 * as well as reading it.
 */
#include "edited_header.h"

#include <algorithm>

#include "pfh/catalogue.h"
#include "value_text.h"

namespace {

constexpr std::size_t SIGNATURE_LENGTH = 2;
constexpr std::size_t ITEM_HEAD_LENGTH = 3; // number, low byte first, and length
// An item head whose number and length are both zero, which ends the items.
constexpr std::size_t TERMINATOR_LENGTH = 3;

} // namespace

EditedHeader::EditedHeader(const pfh::HeaderView& header) {
  for (pfh::Item item : header) {
    items_.push_back({item.number, {item.value.begin(), item.value.end()}});
  }
}

void EditedHeader::set(std::uint16_t number, std::vector<unsigned char> value) {
  auto first = std::find_if(items_.begin(), items_.end(),
                            [number](const Entry& entry) { return entry.number == number; });
  if (first != items_.end()) {
    first->value = std::move(value);
    // Erasing starts after first, so the item just given its value stays where it was.
    items_.erase(std::remove_if(first + 1, items_.end(),
                                [number](const Entry& entry) { return entry.number == number; }),
                 items_.end());
    return;
  }
  auto before = std::find_if(items_.begin(), items_.end(),
                             [number](const Entry& entry) { return entry.number > number; });
  items_.insert(before, {number, std::move(value)});
}

void EditedHeader::remove(std::uint16_t number) {
  std::erase_if(items_, [number](const Entry& entry) { return entry.number == number; });
}

// Five bytes of signature and terminator, then three and the value for each item: values of 4 and
// 2 bytes give 5 + 7 + 5 = 17.
std::uint64_t EditedHeader::length() const {
  std::uint64_t length = SIGNATURE_LENGTH + TERMINATOR_LENGTH;
  for (const Entry& entry : items_) {
    length += ITEM_HEAD_LENGTH + entry.value.size();
  }
  return length;
}

std::vector<unsigned char> EditedHeader::bytesFor(std::uint64_t bodyLength) {
  // Their widths are fixed, so the length is known before their values are.
  set(pfh::ID_FILE_SIZE, std::vector<unsigned char>(4));
  set(pfh::ID_BODY_OFFSET, std::vector<unsigned char>(2));
  set(pfh::ID_HEADER_CHECKSUM, std::vector<unsigned char>(2));
  std::uint64_t headerLength = length();
  // A 200-byte header leaves room for a body of 4294967095 bytes; with one more the result is
  // empty.
  if (headerLength + bodyLength > 0xFFFFFFFF) {
    return {};
  }
  set(pfh::ID_FILE_SIZE, lowByteFirst(static_cast<std::uint32_t>(headerLength + bodyLength), 4));
  // Body-offset holds the low 16 bits of a longer header's length.
  set(pfh::ID_BODY_OFFSET, lowByteFirst(headerLength & 0xFFFF, 2));
  std::vector<unsigned char> bytes = {0xAA, 0x55};
  std::size_t checksumAt = 0;
  for (const Entry& entry : items_) {
    bytes.push_back(static_cast<unsigned char>(entry.number & 0xFF));
    bytes.push_back(static_cast<unsigned char>(entry.number >> 8));
    // The length has a single byte here, so a value must not be longer than 255 bytes.
    bytes.push_back(static_cast<unsigned char>(entry.value.size()));
    if (entry.number == pfh::ID_HEADER_CHECKSUM) {
      // The head is already written, so this is where the value begins: 5 if the checksum is the
      // first item.
      checksumAt = bytes.size();
    }
    bytes.insert(bytes.end(), entry.value.begin(), entry.value.end());
  }
  bytes.insert(bytes.end(), TERMINATOR_LENGTH, 0);
  // The library sums the header as every reader does, its Header-checksum counted as zero.
  std::vector<unsigned char> sum = lowByteFirst(pfh::parseHeader(bytes).header().computedSum(), 2);
  std::copy(sum.begin(), sum.end(), bytes.begin() + static_cast<std::ptrdiff_t>(checksumAt));
  return bytes;
}
