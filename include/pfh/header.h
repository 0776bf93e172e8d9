#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "pfh/export.h"

namespace pfh {

// The layout of a header: the signature AA 55, items, and the terminator, three zero bytes. An
// item is its number (16 bits, low byte first), its length (one byte, 0 to 255) and its value.
// The header checksum is the 16-bit sum of every byte from the signature through the
// terminator, with the values of the Header-checksum items counted as zero.

// One item, its value where it lies in the header's bytes: valid as long as the bytes of the
// header it came from.
struct Item {
  std::uint16_t number = 0;
  std::span<const unsigned char> value;

  std::uint8_t length() const { return static_cast<std::uint8_t>(value.size()); }
  // The value of up to 4 bytes as an unsigned number, low byte first; 0 for a longer value.
  std::uint32_t integer() const {
    const unsigned char* bytes = value.data();
    switch (value.size()) {
    case 4:
      return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
             (static_cast<std::uint32_t>(bytes[3]) << 24);
    case 3:
      return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16);
    case 2:
      return bytes[0] | (bytes[1] << 8);
    case 1:
      return bytes[0];
    default:
      return 0;
    }
  }
  // The value read as text: its bytes up to the first zero byte.
  std::string_view text() const {
    const void* zero = value.empty() ? nullptr : std::memchr(value.data(), 0, value.size());
    std::size_t size =
        zero != nullptr
            ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - value.data())
            : value.size();
    return {reinterpret_cast<const char*>(value.data()), size};
  }
};

// Steps over the items of a header in the order they come, by their lengths.
class ItemIterator {
public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = Item;
  using difference_type = std::ptrdiff_t;
  using pointer = void;
  using reference = Item;

  ItemIterator() = default;
  Item operator*() const {
    return {static_cast<std::uint16_t>(at_[0] | (at_[1] << 8)), {at_ + 3, at_[2]}};
  }
  ItemIterator& operator++() {
    at_ += 3 + std::size_t{at_[2]};
    return *this;
  }
  ItemIterator operator++(int) {
    ItemIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const ItemIterator& other) const { return at_ == other.at_; }

private:
  friend class HeaderView;
  friend class HeaderWalk;
  explicit ItemIterator(const unsigned char* at) : at_(at) {}

  const unsigned char* at_ = nullptr; // the item's first byte
};

// A header as it lies in memory: its bytes, its items and its checksums. It does not own the
// bytes: a view from parseHeader lives as long as the bytes given to it, one from a Reader until
// the reader's next call.
class HeaderView {
public:
  HeaderView() = default;

  // From the first signature byte through the terminator; for a header cut short, through the
  // last byte there was.
  std::span<const unsigned char> bytes() const { return bytes_; }
  std::size_t length() const { return bytes_.size(); }
  // The items read in full, in the order they come; not the terminator, nor an item cut short.
  ItemIterator begin() const { return ItemIterator(itemsBegin_); }
  ItemIterator end() const { return ItemIterator(itemsEnd_); }

  // The header checksum of the bytes read.
  std::uint16_t computedSum() const { return computedSum_; }
  // The value of the last Header-checksum item (its low 16 bits); none without one.
  std::optional<std::uint16_t> expectedSum() const { return expectedSum_; }
  // The checksum matches; a header without a Header-checksum item never passes.
  bool passes() const { return expectedSum_ == computedSum_; }
  // The value of the last Body-checksum item (its low 16 bits); none without one.
  std::optional<std::uint16_t> bodyChecksum() const { return bodyChecksum_; }
  // The integer of the last File-number item, by which a directory file is kept in order; none
  // without one.
  std::optional<std::uint32_t> fileNumber() const { return fileNumber_; }

private:
  friend class HeaderWalk;

  std::span<const unsigned char> bytes_;
  const unsigned char* itemsBegin_ = nullptr;
  const unsigned char* itemsEnd_ = nullptr;
  std::uint16_t computedSum_ = 0;
  std::optional<std::uint16_t> expectedSum_;
  std::optional<std::uint16_t> bodyChecksum_;
  std::optional<std::uint32_t> fileNumber_;
};

// What one step over a header met.
enum class StepKind {
  Header,     // a whole header, ended by its terminator, passing its checksum or not
  EndOfFile,  // the bytes ended where a header could start, a lone 0xAA included
  StrayBytes, // the bytes where a header could start are not AA 55
  CutShort,   // the bytes ended inside the header; the items before count, the cut one does not
  ReadError,  // a read failed (Reader only); the items read in full before it count
};

// The result of one step: what was met, the header (whole for Header, as far as it went for
// CutShort and ReadError, empty otherwise) and, for ReadError, the errno of the failed read.
struct Step {
  StepKind kind = StepKind::EndOfFile;
  HeaderView header;
  int error = 0;
};

// Reads the header at the start of bytes, in place: the view points into bytes. Never reads
// past them. A header cut short is CutShort; ReadError never comes from here.
PFH_API Step parseHeader(std::span<const unsigned char> bytes);

} // namespace pfh
