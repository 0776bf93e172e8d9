#include "header/item_reader.h"

#include <cstring>

#include "header/item_catalogue.h"

namespace {

constexpr std::size_t ITEM_OPENING_LENGTH = 3; // number low byte, number high byte, length
constexpr std::size_t COPY_CHUNK = 16;
// Room for the longest item and the overhang of its value's last copied chunk.
constexpr std::size_t ROOM_FOR_ANY_ITEM = ITEM_OPENING_LENGTH + 255 + COPY_CHUNK;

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

// The value's integer: its first four bytes with those past its length masked off (bytes of the
// array, so always there), as a loop over the length would mispredict its end for most items.
std::uint32_t integerOf(const HeaderItem& item, std::size_t length) {
  static constexpr std::uint32_t LOW_BYTES[5] = {0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
  std::uint32_t firstFour = itemInteger(std::span(item.value).first(4));
  return length <= 4 ? firstFour & LOW_BYTES[length] : 0;
}

// The sum of the value bytes, chunk by chunk with the bytes past the value counted as zero: on
// values of a few bytes this costs less than a vectorized loop's set-up and tail.
std::uint16_t valueSum(const HeaderItem& item, std::size_t length) {
  std::uint16_t sum = 0;
  for (std::size_t start = 0; start < length; start += COPY_CHUNK) {
    std::size_t valid = length - start;
    for (std::size_t i = 0; i < COPY_CHUNK; ++i) {
      sum += i < valid ? item.value[start + i] : 0;
    }
  }
  return sum;
}

// Finishes an item whose value is in place: its zero byte, its integer, its part of the sum. The
// number and length come from the opening, not from item: each byte stored into the value could
// alias item's fields and would make the compiler read them back. Inline, since both ways of
// reading take it and the usual one should not pay a call.
inline void takeValue(ItemOpening opening, HeaderReading& reading, HeaderItem& item) {
  item.number = opening.number;
  item.length = static_cast<std::uint8_t>(opening.length);
  item.value[opening.length] = 0;
  item.integer = integerOf(item, opening.length);
  if (opening.number == ID_HEADER_CHECKSUM) {
    reading.expectedHeaderSum = static_cast<std::uint16_t>(item.integer);
    reading.sawHeaderChecksum = true;
    return;
  }
  if (opening.number == ID_BODY_CHECKSUM) {
    reading.expectedBodySum = {static_cast<std::uint16_t>(item.integer), true};
  }
  reading.headerSum += valueSum(item, opening.length);
}

// Copies the value in whole chunks of fixed size: the compiler makes each one a single move,
// where a copy of varying length starts slowly. The caller leaves room for the last chunk's
// overhang on both sides.
void copyValue(unsigned char* destination, const unsigned char* value, std::size_t length) {
  for (std::size_t copied = 0; copied < length; copied += COPY_CHUNK) {
    std::memcpy(destination + copied, value + copied, COPY_CHUNK);
  }
}

// The usual case: the whole item lies in the buffer and is taken from there.
ItemResult takeBufferedItem(ByteReader& input, HeaderReading& reading, HeaderItem& item) {
  const unsigned char* bytes = input.buffered().data();
  ItemOpening opening = takeOpening(bytes, reading);
  if (opening.isTerminator()) {
    input.skip(ITEM_OPENING_LENGTH);
    return ItemResult::Terminator;
  }
  copyValue(item.value.data(), bytes + ITEM_OPENING_LENGTH, opening.length);
  input.skip(ITEM_OPENING_LENGTH + opening.length);
  takeValue(opening, reading, item);
  return ItemResult::Item;
}

// An item that may run past the buffered bytes, or past the end of the file. Kept out of line,
// so that the usual case needs none of its registers.
[[gnu::noinline]] ItemResult readItemAcrossRefills(ByteReader& input, HeaderReading& reading,
                                                   HeaderItem& item) {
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
  item.number = opening.number;
  item.length = static_cast<std::uint8_t>(opening.length);
  if (input.read(item.value.data(), opening.length) != opening.length) {
    return ItemResult::CutShort;
  }
  takeValue(opening, reading, item);
  return ItemResult::Item;
}

} // namespace

std::string_view HeaderItem::text() const {
  const char* characters = reinterpret_cast<const char*>(value.data());
  return {characters, std::strlen(characters)};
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

ItemResult readItem(ByteReader& input, HeaderReading& reading, HeaderItem& item) {
  if (input.buffered().size() >= ROOM_FOR_ANY_ITEM) {
    return takeBufferedItem(input, reading, item);
  }
  return readItemAcrossRefills(input, reading, item);
}
