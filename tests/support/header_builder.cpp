/*
 * Builds Pacsat headers byte by byte. Text and integer values are turned into bytes and pass
 * through item(), which puts the number and length before them. header() then joins finished items
 * and adds the checksum item and the terminator.
 */
#include "support/header_builder.h"

Bytes bytesOf(std::string_view text) {
  return Bytes(text.begin(), text.end());
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) {
    joined.insert(joined.end(), part.begin(), part.end());
  }
  return joined;
}

std::string repeated(std::string_view text, std::size_t times) {
  std::string all;
  all.reserve(text.size() * times);
  for (std::size_t time = 0; time < times; ++time) {
    all += text;
  }
  return all;
}

Bytes item(std::uint16_t number, const Bytes& value) {
  Bytes bytes;
  bytes.reserve(3 + value.size());
  bytes.push_back(static_cast<unsigned char>(number & 0xFF));
  bytes.push_back(static_cast<unsigned char>(number >> 8));
  // The length has one byte, so value may hold at most 255 bytes; 300 would be written as 44.
  bytes.push_back(static_cast<unsigned char>(value.size()));
  for (unsigned char byte : value) {
    bytes.push_back(byte);
  }
  return bytes;
}

Bytes textItem(std::uint16_t number, std::string_view text) {
  return item(number, bytesOf(text));
}

Bytes intItem(std::uint16_t number, std::uint32_t value, int width) {
  Bytes bytes;
  for (int i = 0; i < width; ++i) {
    // A width above 4 would shift a 32-bit value too far. Number 1, value 0x1234 and width 4 give
    // 01 00 04 34 12 00 00.
    bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
  }
  return item(number, bytes);
}

Bytes terminator() {
  return {0, 0, 0};
}

std::uint16_t sum16(const Bytes& bytes) {
  std::uint16_t sum = 0;
  for (unsigned char byte : bytes) {
    // The cast keeps the sum modulo 65536.
    sum = static_cast<std::uint16_t>(sum + byte);
  }
  return sum;
}

Bytes header(const std::vector<Bytes>& items, Checksum checksum) {
  Bytes bytes = {0xAA, 0x55};
  for (const Bytes& one : items) {
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  // The checksum item's own value bytes do not count, so sum with them as zeros.
  std::uint16_t sum = static_cast<std::uint16_t>(sum16(bytes) + 10 + 2);
  if (checksum == Checksum::Wrong) {
    sum = static_cast<std::uint16_t>(sum + 1);
  }
  if (checksum != Checksum::Missing) {
    Bytes checksumItem = intItem(10, sum, 2);
    bytes.insert(bytes.end(), checksumItem.begin(), checksumItem.end());
  }
  // The terminator is appended after summing, which changes nothing as its bytes are zero. Without
  // items the sum is 255 + 12 = 267, so the checksum item reads 0A 00 02 0B 01.
  Bytes end = terminator();
  bytes.insert(bytes.end(), end.begin(), end.end());
  return bytes;
}

Bytes uploadedHeader(std::uint32_t fileNumber, std::uint32_t uploadTime, std::string_view title,
                     Checksum checksum) {
  return header({intItem(1, fileNumber, 4), textItem(2, "FILE.TXT"), intItem(4, 1500, 4),
                 intItem(5, 0x27000000, 4), intItem(8, 0, 1), textItem(16, "G4KLX"),
                 textItem(17, "G0ABC"), intItem(18, uploadTime, 4), textItem(20, "ALL"),
                 textItem(34, title)},
                checksum);
}
