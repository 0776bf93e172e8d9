#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "header/item_catalogue.h"
#include "header/item_reader.h"
#include "header/value_sum.h"

// A header that lies whole in the buffered bytes, read in one pass. The item-by-item walk checks
// for a refill, fills an item and adds to the sum for every item; here the items are stepped over
// by their lengths and handed out where they lie, and the header's checksum is one sum of its
// bytes less the Header-checksum values, taken at the end. The rules are the walk's: the last
// Header-checksum and Body-checksum items count, and every byte is summed but the values of the
// Header-checksum items. A header that runs past the buffered bytes is left to the walk.

// One item of a buffered header, its value where it lies in the buffer.
struct BufferedItem {
  std::uint16_t number;
  std::uint8_t length;
  const unsigned char* value;

  // The value of up to 4 bytes, low byte first; 0 for a longer value. Taken only where wanted;
  // the walk hands out only items followed by three more buffered bytes, an item's opening or
  // the terminator.
  std::uint32_t integer() const { return maskedItemInteger(value, length); }
};

// Whether the item opening at opening, with left bytes from it on, is the terminator or an item
// that the bytes hold whole with at least another opening's bytes after it.
inline bool isFollowedInBytes(const unsigned char* opening, std::size_t left) {
  if (left < ITEM_OPENING_LENGTH) {
    return false;
  }
  bool terminator = (opening[0] | opening[1] | opening[2]) == 0;
  return terminator || left - ITEM_OPENING_LENGTH >= std::size_t{opening[2]} + ITEM_OPENING_LENGTH;
}

// Walks the header at the start of bytes, from its signature through its terminator, handing each
// item in turn to take(const BufferedItem&), and sets reading as the item-by-item walk would leave
// it. Returns the header's length. Returns 0 when bytes do not begin with the signature or end
// before the terminator: then reading is unchanged, but take may have seen some of the items.
// Inline, so that take's work is laid into the loop over the items.
template <typename TakeItem>
std::size_t walkBufferedHeader(std::span<const unsigned char> bytes, HeaderReading& reading,
                               TakeItem&& take) {
  const unsigned char* header = bytes.data();
  std::size_t size = bytes.size();
  if (size < 2 || header[0] != 0xAA || header[1] != 0x55) {
    return 0;
  }
  HeaderReading found;
  std::uint16_t unsummed = 0; // the Header-checksum values
  // Every item handed out is followed by at least three buffered bytes, as a whole header needs;
  // only an item that starts near the end of the bytes is tested for them.
  constexpr std::size_t ITEM_AND_FOLLOWER = ITEM_OPENING_LENGTH + 255 + ITEM_OPENING_LENGTH;
  std::size_t nearEnd = size > ITEM_AND_FOLLOWER ? size - ITEM_AND_FOLLOWER : 0;
  std::size_t at = 2;
  for (;;) {
    if (at >= nearEnd && !isFollowedInBytes(header + at, size - at)) {
      return 0;
    }
    const unsigned char* opening = header + at;
    BufferedItem item{static_cast<std::uint16_t>(opening[0] | (opening[1] << 8)), opening[2],
                      opening + ITEM_OPENING_LENGTH};
    at += ITEM_OPENING_LENGTH;
    if ((item.number | item.length) == 0) {
      break;
    }
    at += item.length;
    // One test for the two checksum items, numbered one after the other, keeps the usual item
    // to a single branch here.
    static_assert(ID_HEADER_CHECKSUM == ID_BODY_CHECKSUM + 1);
    if (static_cast<unsigned>(item.number - ID_BODY_CHECKSUM) <= 1) {
      if (item.number == ID_HEADER_CHECKSUM) {
        found.expectedHeaderSum = static_cast<std::uint16_t>(item.integer());
        found.sawHeaderChecksum = true;
        unsummed = static_cast<std::uint16_t>(unsummed + valueSum(item.value, item.length));
      } else {
        found.expectedBodySum = {static_cast<std::uint16_t>(item.integer()), true};
      }
    }
    take(item);
  }
  found.headerSum = static_cast<std::uint16_t>(valueSum(header, at) - unsummed);
  reading = found;
  return at;
}
