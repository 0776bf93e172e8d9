#include "header/item_reader.h"

#include <cstring>

#include "header/item_catalogue.h"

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
  unsigned char low = 0;
  unsigned char high = 0;
  unsigned char length = 0;
  if (!input.readByte(low) || !input.readByte(high) || !input.readByte(length)) {
    return ItemResult::CutShort;
  }
  reading.headerSum += low + high + length;
  if (low == 0 && high == 0 && length == 0) {
    return ItemResult::Terminator;
  }
  item.number = static_cast<std::uint16_t>(low | (high << 8));
  item.length = length;
  if (input.read(item.value.data(), item.length) != item.length) {
    return ItemResult::CutShort;
  }
  item.value[item.length] = 0;
  item.integer = item.length <= 4 ? itemInteger(item.bytes()) : 0;
  if (item.number == ID_HEADER_CHECKSUM) {
    reading.expectedHeaderSum = static_cast<std::uint16_t>(item.integer);
    reading.sawHeaderChecksum = true;
  } else {
    for (unsigned char byte : item.bytes()) {
      reading.headerSum += byte;
    }
  }
  return ItemResult::Item;
}
