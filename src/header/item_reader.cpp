#include "header/item_reader.h"

#include <cstring>

#include "header/item_catalogue.h"
#include "header/value_sum.h"

namespace {

// The longest item: with this many bytes buffered, an item is read where it lies (and a short
// value has the three bytes after it that its masked integer reads).
constexpr std::size_t ROOM_FOR_ANY_ITEM = ITEM_OPENING_LENGTH + 255;

struct ItemOpening {
  std::uint16_t number;
  std::size_t length;

  bool isTerminator() const { return number == 0 && length == 0; }
};

// Takes the number and length from the three opening bytes and adds the bytes to the sum.
ItemOpening takeOpening(const unsigned char* bytes, HeaderReading& reading) {
  reading.headerSum += bytes[0] + bytes[1] + bytes[2];
  return {static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)), bytes[2]};
}

// Finishes an item whose value is at hand: its view, its integer, its part of the sum. Inline,
// since both ways of reading take it and the usual one should not pay a call.
inline void takeValue(ItemOpening opening, const unsigned char* value, HeaderReading& reading,
                      HeaderItem& item) {
  item.number = opening.number;
  item.length = static_cast<std::uint8_t>(opening.length);
  item.value = value;
  item.integer = maskedItemInteger(value, opening.length);
  if (opening.number == ID_HEADER_CHECKSUM) {
    reading.expectedHeaderSum = static_cast<std::uint16_t>(item.integer);
    reading.sawHeaderChecksum = true;
    return;
  }
  if (opening.number == ID_BODY_CHECKSUM) {
    reading.expectedBodySum = {static_cast<std::uint16_t>(item.integer), true};
  }
  reading.headerSum += valueSum(value, opening.length);
}

// The usual case: the whole item lies in the buffer and is read where it lies.
ItemResult takeBufferedItem(ByteReader& input, HeaderReading& reading, HeaderItem& item) {
  const unsigned char* bytes = input.buffered().data();
  ItemOpening opening = takeOpening(bytes, reading);
  if (opening.isTerminator()) {
    input.skip(ITEM_OPENING_LENGTH);
    return ItemResult::Terminator;
  }
  input.skip(ITEM_OPENING_LENGTH + opening.length);
  takeValue(opening, bytes + ITEM_OPENING_LENGTH, reading, item);
  return ItemResult::Item;
}

// An item that may run past the buffered bytes, or past the end of the file: gathered in room.
// Kept out of line, so that the usual case needs none of its registers.
[[gnu::noinline]] ItemResult readItemAcrossRefills(ByteReader& input, HeaderReading& reading,
                                                   HeaderItem& item, ItemRoom& room) {
  unsigned char bytes[ITEM_OPENING_LENGTH];
  for (unsigned char& byte : bytes) {
    if (!input.readByte(byte)) {
      return ItemResult::CutShort;
    }
  }
  ItemOpening opening = takeOpening(bytes, reading);
  if (opening.isTerminator()) {
    return ItemResult::Terminator;
  }
  if (input.read(room.data(), opening.length) != opening.length) {
    return ItemResult::CutShort;
  }
  takeValue(opening, room.data(), reading, item);
  return ItemResult::Item;
}

} // namespace

std::string_view HeaderItem::text() const {
  // An empty value still points into the buffer: only an item never read has no bytes at all.
  const void* zero = length != 0 ? std::memchr(value, 0, length) : nullptr;
  std::size_t size = zero != nullptr ? static_cast<const unsigned char*>(zero) - value : length;
  return {reinterpret_cast<const char*>(value), size};
}

bool readSignature(ByteReader& input) {
  unsigned char byte = 0;
  if (!input.readByte(byte) || byte != 0xAA) {
    return false;
  }
  return input.readByte(byte) && byte == 0x55;
}

std::uint32_t itemInteger(std::span<const unsigned char> value) {
  std::uint32_t integer = 0;
  for (std::size_t i = value.size(); i > 0; --i) {
    integer = (integer << 8) | value[i - 1];
  }
  return integer;
}

ItemResult readItem(ByteReader& input, HeaderReading& reading, HeaderItem& item, ItemRoom& room) {
  if (input.buffered().size() >= ROOM_FOR_ANY_ITEM) {
    return takeBufferedItem(input, reading, item);
  }
  return readItemAcrossRefills(input, reading, item, room);
}
