#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pfh/built_header.h"
#include "pfh/catalogue.h"

namespace pfh {

inline constexpr std::size_t MOST_VALUE_BYTES = 255;        // what an item's length byte can say
inline constexpr std::size_t MOST_HEADER_LENGTH = 0xFFFF;   // what Body-offset can say
inline constexpr std::uint64_t MOST_FILE_SIZE = 0xFFFFFFFF; // what File-size can say

// number in bytes.size() bytes, low byte first, as a header stores every integer.
inline void putLowByteFirst(std::span<unsigned char> bytes, std::uint64_t number) {
  for (unsigned char& byte : bytes) {
    byte = static_cast<unsigned char>(number & 0xFF);
    number >>= 8;
  }
}

// Whether File-size can say the length of a header and a body of these lengths.
inline bool fileSizeHolds(std::uint64_t headerLength, std::uint64_t bodyLength) {
  return bodyLength <= MOST_FILE_SIZE && headerLength + bodyLength <= MOST_FILE_SIZE;
}

// The items a header's writer fills in, in the order filledAt_ keeps them.
inline constexpr std::array<std::uint16_t, 4> FILLED_NUMBERS = {ID_FILE_SIZE, ID_BODY_CHECKSUM,
                                                                ID_BODY_OFFSET, ID_HEADER_CHECKSUM};

// A header laid out item by item, whose File-size, Body-checksum, Body-offset and
// Header-checksum are filled in once the body is known. Those items are laid out with zero
// bytes of their widths; the header checksum is taken with its own still zero.
class HeaderLayout {
public:
  HeaderLayout() = default;

  void add(std::uint16_t number, std::span<const unsigned char> value);
  // The length of the finished header, the terminator included.
  std::size_t length() const { return bytes_.size() + TERMINATOR_LENGTH; }
  // The header for a body of bodyLength bytes; Body-checksum is left as laid out without
  // bodySum. Refused when the header or the whole file is longer than their items can say.
  BuiltHeader finish(std::uint64_t bodyLength, std::optional<std::uint16_t> bodySum) &&;

private:
  static constexpr std::size_t TERMINATOR_LENGTH = 3;
  static constexpr std::size_t NOWHERE = SIZE_MAX;

  // Where the value of each of FILLED_NUMBERS lies.
  enum Filled { FILE_SIZE, BODY_CHECKSUM, BODY_OFFSET, HEADER_CHECKSUM, FILLED_COUNT };

  void put(Filled item, std::uint64_t number, std::size_t width);

  std::vector<unsigned char> bytes_ = {0xAA, 0x55};
  std::array<std::size_t, FILLED_COUNT> filledAt_ = {NOWHERE, NOWHERE, NOWHERE, NOWHERE};
};

} // namespace pfh
