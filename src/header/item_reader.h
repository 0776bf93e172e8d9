#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "header/body_checksum.h"
#include "header/byte_reader.h"

inline constexpr std::size_t ITEM_OPENING_LENGTH = 3; // number low byte, number high byte, length
inline constexpr std::uint16_t SIGNATURE_SUM = 0xAA + 0x55; // where every header sum starts

// The item just read. Its value is not copied: it is a view into the reader's buffer, or into
// the walker's room for an item that ran past the buffered bytes, valid until the next step.
struct HeaderItem {
  std::uint16_t number = 0;
  std::uint8_t length = 0;
  std::uint32_t integer = 0; // value of up to 4 bytes, low byte first; 0 for a longer value
  const unsigned char* value = nullptr; // the value's length bytes

  std::span<const unsigned char> bytes() const { return {value, length}; }
  // The value up to its first zero byte.
  std::string_view text() const;
};

// Where an item that runs past the reader's buffered bytes is gathered: the longest value and
// the 15 bytes the value sum may read past it.
using ItemRoom = std::array<unsigned char, 255 + 15>;

// Checksum state of one header; a fresh one for every header.
struct HeaderReading {
  std::uint16_t headerSum = SIGNATURE_SUM;
  std::uint16_t expectedHeaderSum = 0;
  bool sawHeaderChecksum = false;  // a header without a Header-checksum item never passes
  ExpectedBodySum expectedBodySum; // from the last Body-checksum item

  bool passes() const { return sawHeaderChecksum && expectedHeaderSum == headerSum; }
};

enum class ItemResult {
  Item,       // an item was read in full
  Terminator, // the header ended at its empty item
  CutShort,   // the file ended (or failed) inside an item: the header ends there
};

// The two steps of the walk of a header (header_walker.h), which every reader goes through.
// True when the next two bytes are 0xAA 0x55. Reads the second byte only after a first 0xAA.
bool readSignature(ByteReader& input);
// Reads one item into item, its value in place or gathered in room, and adds its bytes to the
// header sum. Prints nothing.
ItemResult readItem(ByteReader& input, HeaderReading& reading, HeaderItem& item, ItemRoom& room);

// Value bytes of 0 to 4 bytes, low byte first, as one unsigned number.
std::uint32_t itemInteger(std::span<const unsigned char> value);
