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

// Where an item that runs past the reader's buffered bytes is gathered: the longest value.
using ItemRoom = std::array<unsigned char, 255>;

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

// Value bytes of 0 to 4 bytes, low byte first, as one unsigned number: the plain form, which the
// tests hold the walk's integers to.
std::uint32_t itemInteger(std::span<const unsigned char> value);

// The walk's form, for a value read where it lies, 0 for one longer than 4 bytes: its first four
// bytes with those past its length masked off, as a loop over the length would mispredict its end
// for most items. A value of 1 to 4 bytes needs three readable bytes after it, as an item read
// whole has (an opening or the terminator); an empty one is not read.
inline std::uint32_t maskedItemInteger(const unsigned char* value, std::size_t length) {
  static constexpr std::uint32_t LOW_BYTES[5] = {0, 0xFF, 0xFFFF, 0xFFFFFF, 0xFFFFFFFF};
  if (length == 0 || length > 4) {
    return 0;
  }
  std::uint32_t firstFour =
      value[0] | (value[1] << 8) | (value[2] << 16) | (static_cast<std::uint32_t>(value[3]) << 24);
  return firstFour & LOW_BYTES[length];
}
