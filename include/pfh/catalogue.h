#pragma once

#include <cstdint>
#include <span>

#include "pfh/export.h"

namespace pfh {

// Item numbers that programs act on by number. A header may hold any number; these are the
// ones the catalogue names and the typed access reads.
inline constexpr std::uint16_t ID_FILE_NUMBER = 1;
inline constexpr std::uint16_t ID_FILE_NAME = 2;
inline constexpr std::uint16_t ID_FILE_EXT = 3;
inline constexpr std::uint16_t ID_FILE_SIZE = 4;
inline constexpr std::uint16_t ID_CREATE_TIME = 5;
inline constexpr std::uint16_t ID_LAST_MODIFIED_TIME = 6;
inline constexpr std::uint16_t ID_SEU_FLAG = 7;
inline constexpr std::uint16_t ID_FILE_TYPE = 8;
inline constexpr std::uint16_t ID_BODY_CHECKSUM = 9;
inline constexpr std::uint16_t ID_HEADER_CHECKSUM = 10;
inline constexpr std::uint16_t ID_BODY_OFFSET = 11;
inline constexpr std::uint16_t ID_SOURCE = 16;
inline constexpr std::uint16_t ID_AX25_UPLOADER = 17;
inline constexpr std::uint16_t ID_UPLOAD_TIME = 18;
inline constexpr std::uint16_t ID_DOWNLOAD_COUNT = 19;
inline constexpr std::uint16_t ID_DESTINATION = 20;
inline constexpr std::uint16_t ID_AX25_DOWNLOADER = 21;
inline constexpr std::uint16_t ID_DOWNLOAD_TIME = 22;
inline constexpr std::uint16_t ID_EXPIRE_TIME = 23;
inline constexpr std::uint16_t ID_PRIORITY = 24;
inline constexpr std::uint16_t ID_COMPRESSION_TYPE = 25;
inline constexpr std::uint16_t ID_BBS_MESSAGE_TYPE = 32;
inline constexpr std::uint16_t ID_BULLETIN_ID = 33;
inline constexpr std::uint16_t ID_TITLE = 34;
inline constexpr std::uint16_t ID_KEYWORDS = 35;
inline constexpr std::uint16_t ID_FILE_DESCRIPTION = 36;
inline constexpr std::uint16_t ID_COMPRESSION_DESCRIPTION = 37;
inline constexpr std::uint16_t ID_USER_FILENAME = 38;

// What an item's value holds. For the three integer kinds the code is the width in bytes.
enum class ValueType : std::uint8_t {
  Text = 0,        // the value bytes as characters, no terminating zero in the header
  Byte = 1,        // unsigned integer, 1 byte
  Word = 2,        // unsigned integer, 2 bytes, low byte first
  Time = 3,        // seconds since 1970-01-01 00:00 UTC, 4 bytes, low byte first; 0: never set
  Long = 4,        // unsigned integer, 4 bytes, low byte first
  Raw = 5,         // bytes without a readable form
  Seu = 6,         // single-event upsets: 0 none, 1 correctable, 2 uncorrectable
  Compression = 7, // 0 none, 1 PKARC, 2 PKZIP, 255 see Compression-Description
};

// One row of the catalogue: what is known about one item number.
struct ItemDef {
  std::uint16_t number; // 0 only in the fallback row
  ValueType type;
  bool suppressible;   // a reader may leave it out of a short report
  bool mandatory;      // a new header carries it even with an empty value
  bool asked;          // a person gives its value when a header is made
  bool blankFill;      // a value nobody gives is blanks, not zero bytes
  std::uint8_t length; // length of a value nobody gives, limit of a given text; 0: none
  const char* name;    // display name, such as "File-number"
};

// The 28 known items in ascending number order, which is also the order in which a new header
// carries them. Static data: the span is valid for the life of the program.
PFH_API std::span<const ItemDef> knownItems();

// The row for number; never fails: a number no known row names gets the fallback row
// ("Unknown-Header-Type", ValueType::Raw). All 16 bits count: 0x0101 is not File-number.
PFH_API const ItemDef& findItemDef(std::uint16_t number);

} // namespace pfh
