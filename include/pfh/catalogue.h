#pragma once

/// @file
/// The catalogue of known items: their numbers, names, value types and writing rules.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "pfh/export.h"

namespace pfh {

/// @name Item numbers
/// Item numbers that programs act on by number. A header may hold any number; these are the
/// ones the catalogue names and the typed access reads.
/// @{
inline constexpr std::uint16_t ID_FILE_NUMBER = 1;              ///< File-number
inline constexpr std::uint16_t ID_FILE_NAME = 2;                ///< File-name
inline constexpr std::uint16_t ID_FILE_EXT = 3;                 ///< File-ext
inline constexpr std::uint16_t ID_FILE_SIZE = 4;                ///< File-size
inline constexpr std::uint16_t ID_CREATE_TIME = 5;              ///< Create-time
inline constexpr std::uint16_t ID_LAST_MODIFIED_TIME = 6;       ///< Last-modified-time
inline constexpr std::uint16_t ID_SEU_FLAG = 7;                 ///< SEU-flag
inline constexpr std::uint16_t ID_FILE_TYPE = 8;                ///< File-type
inline constexpr std::uint16_t ID_BODY_CHECKSUM = 9;            ///< Body-checksum
inline constexpr std::uint16_t ID_HEADER_CHECKSUM = 10;         ///< Header-checksum
inline constexpr std::uint16_t ID_BODY_OFFSET = 11;             ///< Body-offset
inline constexpr std::uint16_t ID_SOURCE = 16;                  ///< Source
inline constexpr std::uint16_t ID_AX25_UPLOADER = 17;           ///< AX25-Uploader
inline constexpr std::uint16_t ID_UPLOAD_TIME = 18;             ///< Upload-time
inline constexpr std::uint16_t ID_DOWNLOAD_COUNT = 19;          ///< Download-count
inline constexpr std::uint16_t ID_DESTINATION = 20;             ///< Destination
inline constexpr std::uint16_t ID_AX25_DOWNLOADER = 21;         ///< AX25-Downloader
inline constexpr std::uint16_t ID_DOWNLOAD_TIME = 22;           ///< Download-time
inline constexpr std::uint16_t ID_EXPIRE_TIME = 23;             ///< Expire-time
inline constexpr std::uint16_t ID_PRIORITY = 24;                ///< Priority
inline constexpr std::uint16_t ID_COMPRESSION_TYPE = 25;        ///< Compression-type
inline constexpr std::uint16_t ID_BBS_MESSAGE_TYPE = 32;        ///< BBS-Message-Type
inline constexpr std::uint16_t ID_BULLETIN_ID = 33;             ///< Bulletin-ID
inline constexpr std::uint16_t ID_TITLE = 34;                   ///< Title
inline constexpr std::uint16_t ID_KEYWORDS = 35;                ///< Keywords
inline constexpr std::uint16_t ID_FILE_DESCRIPTION = 36;        ///< File-Description
inline constexpr std::uint16_t ID_COMPRESSION_DESCRIPTION = 37; ///< Compression-Description
inline constexpr std::uint16_t ID_USER_FILENAME = 38;           ///< User-Filename
/// @}

/// What an item's value holds. For the three integer kinds the code is the width in bytes.
///
/// The values are stable for good; a later 1.x may add types after the last one. A switch over
/// them should have a default that shows an unknown type's value as Raw bytes.
enum class ValueType : std::uint8_t {
  Text = 0,        ///< the value bytes as characters, no terminating zero in the header
  Byte = 1,        ///< unsigned integer, 1 byte
  Word = 2,        ///< unsigned integer, 2 bytes, low byte first
  Time = 3,        ///< seconds since 1970-01-01 00:00 UTC, 4 bytes, low byte first; 0: never set
  Long = 4,        ///< unsigned integer, 4 bytes, low byte first
  Raw = 5,         ///< bytes without a readable form
  Seu = 6,         ///< single-event upsets: 0 none, 1 correctable, 2 uncorrectable
  Compression = 7, ///< 0 none, 1 PKARC, 2 PKZIP, 255 see Compression-Description
};

/// One row of the catalogue: what is known about one item number. Rows are the library's static
/// data, reached by reference (knownItem(), findItemDef()): a later 1.x may add fields at the
/// end, so a program that copies a row or makes one of its own depends on the size of the
/// headers it was built with.
struct ItemDef {
  std::uint16_t number; ///< 0 only in the fallback row
  ValueType type;       ///< what the value holds
  bool suppressible;    ///< a reader may leave it out of a short report
  bool mandatory;       ///< a new header carries it even with an empty value
  bool asked;           ///< a person gives its value when a header is made
  bool blankFill;       ///< a value nobody gives is blanks, not zero bytes
  std::uint8_t length;  ///< length of a value nobody gives, limit of a given text; 0: none
  const char* name;     ///< display name, such as "File-number"
};

/// How many items the catalogue knows: 28 in this version; a later 1.x may know more.
[[nodiscard]] PFH_API std::size_t knownItemCount();
/// The known item at index (below knownItemCount()), in ascending number order, which is also
/// the order in which a new header carries them. Static data, valid for the life of the program.
[[nodiscard]] PFH_API const ItemDef& knownItem(std::size_t index);

/// The known items in ascending number order, for a range-for or an algorithm: its iterator
/// holds an index and takes each row from knownItem(), so that no program depends on the size of
/// a row.
class KnownItems {
public:
  /// Steps over the rows by their index.
  class Iterator {
  public:
    using iterator_category = std::forward_iterator_tag; ///< a forward iterator
    using value_type = ItemDef;                          ///< what it gives
    using difference_type = std::ptrdiff_t;              ///< a distance between two
    using pointer = const ItemDef*;                      ///< the row's address
    using reference = const ItemDef&;                    ///< the row itself

    /// An iterator at the first row.
    Iterator() = default;
    /// An iterator at the row of index.
    explicit Iterator(std::size_t index) : index_(index) {}
    /// The row it is at.
    [[nodiscard]] const ItemDef& operator*() const { return knownItem(index_); }
    /// The row it is at.
    [[nodiscard]] const ItemDef* operator->() const { return &knownItem(index_); }
    /// On to the next row.
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    /// On to the next row, giving the one before.
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    /// Whether both are at the same row.
    [[nodiscard]] bool operator==(const Iterator& other) const { return index_ == other.index_; }

  private:
    std::size_t index_ = 0;
  };

  /// At the first row.
  [[nodiscard]] Iterator begin() const { return Iterator(0); }
  /// Past the last row.
  [[nodiscard]] Iterator end() const { return Iterator(knownItemCount()); }
  /// How many rows there are.
  [[nodiscard]] std::size_t size() const { return knownItemCount(); }
};

/// The known items, as a range: `for (const pfh::ItemDef& row : pfh::knownItems())`.
[[nodiscard]] inline KnownItems knownItems() {
  return {};
}

/// The row for number; never fails: a number no known row names gets the fallback row
/// ("Unknown-Header-Type", ValueType::Raw). All 16 bits count: 0x0101 is not File-number.
[[nodiscard]] PFH_API const ItemDef& findItemDef(std::uint16_t number);

} // namespace pfh
