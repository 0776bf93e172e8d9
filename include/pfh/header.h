#pragma once

/// @file
/// A header's items, a view of a whole header, and the result of one step over the bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "pfh/bytes.h"
#include "pfh/export.h"

/// libpfh's whole interface.
namespace pfh {

// The layout of a header: the signature AA 55, items, and the terminator, three zero bytes. An
// item is its number (16 bits, low byte first), its length (one byte, 0 to 255) and its value.
// The header checksum is the 16-bit sum of every byte from the signature through the
// terminator, with the values of the Header-checksum items counted as zero. That layout is
// fixed for good, so the item's decoding is the only code of the library defined inline.

/// One item, its value where it lies in the header's bytes: valid as long as the bytes of the
/// header it came from.
struct Item {
  std::uint16_t number = 0;             ///< the item number
  std::span<const unsigned char> value; ///< the value bytes, 0 to 255 of them

  /// The value's length in bytes.
  [[nodiscard]] std::uint8_t length() const { return static_cast<std::uint8_t>(value.size()); }
  /// The value of up to 4 bytes as an unsigned number, low byte first; 0 for a longer value.
  [[nodiscard]] std::uint32_t integer() const {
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
  /// The value read as text: its bytes up to the first zero byte.
  [[nodiscard]] std::string_view text() const {
    const void* zero = value.empty() ? nullptr : std::memchr(value.data(), 0, value.size());
    std::size_t size =
        zero != nullptr
            ? static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - value.data())
            : value.size();
    return {reinterpret_cast<const char*>(value.data()), size};
  }
};

/// Steps over the items of a header in the order they come, by their lengths.
class ItemIterator {
public:
  using iterator_category = std::forward_iterator_tag; ///< a forward iterator
  using value_type = Item;                             ///< what it gives
  using difference_type = std::ptrdiff_t;              ///< a distance between two
  using pointer = void;                                ///< none: items are made as read
  using reference = Item;                              ///< an item by value

  /// An iterator that points at nothing.
  ItemIterator() = default;
  /// The item it points at.
  [[nodiscard]] Item operator*() const {
    return {static_cast<std::uint16_t>(at_[0] | (at_[1] << 8)), {at_ + 3, at_[2]}};
  }
  /// On to the next item.
  ItemIterator& operator++() {
    at_ += 3 + std::size_t{at_[2]};
    return *this;
  }
  /// On to the next item, giving the one before.
  ItemIterator operator++(int) {
    ItemIterator before = *this;
    ++*this;
    return before;
  }
  /// Whether both point at the same byte.
  [[nodiscard]] bool operator==(const ItemIterator& other) const { return at_ == other.at_; }

  /// Points at the item whose first byte (its number's low byte) is at.
  explicit ItemIterator(const unsigned char* at) : at_(at) {}

private:
  const unsigned char* at_ = nullptr; // the item's first byte
};

/// A header as it lies in memory: its bytes, its items and its checksums. It does not own the
/// bytes: a view from parseHeader lives as long as the bytes given to it, one from a Reader until
/// the reader's next call.
///
/// What it holds is private and reached only through the functions below, which the library
/// exports: a later 1.x may note more of a header within the same size.
class HeaderView {
public:
  /// An empty view, of no header.
  HeaderView() = default;

  /// From the first signature byte through the terminator; for a header cut short, through the
  /// last byte there was.
  [[nodiscard]] PFH_API std::span<const unsigned char> bytes() const;
  /// The header's length in bytes (of bytes()).
  [[nodiscard]] PFH_API std::size_t length() const;
  /// The first of the items read in full, in the order they come; not the terminator, nor an
  /// item cut short.
  [[nodiscard]] PFH_API ItemIterator begin() const;
  /// Where the items read in full end.
  [[nodiscard]] PFH_API ItemIterator end() const;

  /// The header checksum of the bytes read.
  [[nodiscard]] PFH_API std::uint16_t computedSum() const;
  /// The value of the last Header-checksum item (its low 16 bits); none without one.
  [[nodiscard]] PFH_API std::optional<std::uint16_t> expectedSum() const;
  /// The checksum matches; a header without a Header-checksum item never passes.
  [[nodiscard]] PFH_API bool passes() const;
  /// The value of the last Body-checksum item (its low 16 bits); none without one.
  [[nodiscard]] PFH_API std::optional<std::uint16_t> bodyChecksum() const;
  /// The integer of the last File-number item, by which a directory file is kept in order; none
  /// without one.
  [[nodiscard]] PFH_API std::optional<std::uint32_t> fileNumber() const;

private:
  friend class HeaderWalk;

  std::span<const unsigned char> bytes_;
  const unsigned char* itemsEnd_ = nullptr;
  std::uint16_t computedSum_ = 0;
  std::optional<std::uint16_t> expectedSum_;
  std::optional<std::uint16_t> bodyChecksum_;
  std::optional<std::uint32_t> fileNumber_;
  std::uint64_t reserved_[2] = {}; // room for what a later 1.x notes of a header
};

/// What one step over a header met.
///
/// The values are stable for good; a later 1.x may add kinds after the last one. A switch over
/// them should have a default that treats an unknown kind as a fault of the input.
enum class StepKind {
  Header,     ///< a whole header, ended by its terminator, passing its checksum or not
  EndOfFile,  ///< the bytes ended where a header could start, a lone 0xAA included
  StrayBytes, ///< the bytes where a header could start are not AA 55
  CutShort,   ///< the bytes ended inside the header; the items before count, the cut one does not
  ReadError,  ///< a read failed (Reader only); the items read in full before it count
};

/// The result of one step: what was met, where, the header (whole for Header, as far as it went
/// for CutShort and ReadError, empty otherwise) and, for ReadError, the errno of the failed read.
///
/// Like HeaderView, what it holds is reached only through the exported functions below.
class Step {
public:
  /// The end of the input at offset 0.
  Step() = default;
  /// A step that met kind at offset, with the header as far as it went and, for a ReadError,
  /// the errno of the read that failed.
  PFH_API Step(StepKind kind, std::uint64_t offset, const HeaderView& header = {}, int error = 0);

  /// What was met.
  [[nodiscard]] PFH_API StepKind kind() const;
  /// The header, whole or as far as it went; empty when none was met.
  [[nodiscard]] PFH_API const HeaderView& header() const;
  /// For ReadError, the errno of the read that failed; 0 otherwise.
  [[nodiscard]] PFH_API int error() const;
  /// The offset from the start of the input of the header's first byte, or of where the stray
  /// bytes or the end were met.
  [[nodiscard]] PFH_API std::uint64_t offset() const;

private:
  friend class HeaderWalk;

  HeaderView header_;
  std::uint64_t offset_ = 0;
  StepKind kind_ = StepKind::EndOfFile;
  int error_ = 0;
  std::uint64_t reserved_ = 0; // room for what a later 1.x tells of a step
};

/// Reads the header at the start of bytes, in place: the view points into bytes. Never reads
/// past them. A header cut short is CutShort; ReadError never comes from here. The step's offset
/// is 0.
[[nodiscard]] PFH_API Step parseHeader(ByteView bytes);
/// Refused: the header's view would point into a temporary that is gone once the call is over.
template <TemporaryBytes Range> Step parseHeader(Range&& bytes) = delete;

} // namespace pfh
