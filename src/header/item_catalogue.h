#pragma once

#include <array>
#include <cstdint>
#include <span>

// How a value is shown and, for the integer kinds, how many bytes it takes.
enum ItemType : std::uint8_t {
  ITEM_STRING = 0,
  ITEM_BYTE = 1,
  ITEM_WORD = 2,
  ITEM_TIME = 3,
  ITEM_LONG = 4,
  ITEM_RAW = 5,
  ITEM_SEU = 6,
  ITEM_COMPRESSION = 7,
};

inline constexpr std::uint8_t FLAG_SUPPRESSIBLE = 0x01; // hidden by -s
inline constexpr std::uint8_t FLAG_MANDATORY = 0x02;    // written even when empty
inline constexpr std::uint8_t FLAG_ASK = 0x04;          // the user gives the value
inline constexpr std::uint8_t FLAG_BLANK_FILL = 0x08;   // unasked value is blanks, not zeros

// Item numbers the tool acts on by number.
enum ItemNumber : std::uint16_t {
  ID_FILE_NUMBER = 1,
  ID_FILE_NAME = 2,
  ID_FILE_SIZE = 4,
  ID_CREATE_TIME = 5,
  ID_FILE_TYPE = 8,
  ID_BODY_CHECKSUM = 9,
  ID_HEADER_CHECKSUM = 10,
  ID_BODY_OFFSET = 11,
  ID_SOURCE = 16,
  ID_AX25_UPLOADER = 17,
  ID_UPLOAD_TIME = 18,
  ID_DESTINATION = 20,
  ID_COMPRESSION_TYPE = 25,
  ID_TITLE = 34,
  ID_FILE_DESCRIPTION = 36,
  ID_COMPRESSION_DESCRIPTION = 37,
  ID_USER_FILENAME = 38,
};

struct ItemDef {
  std::uint16_t id;       // item number; 0 only in the fallback row
  std::uint8_t type;      // an ItemType
  std::uint8_t flags;     // FLAG_ bits
  std::uint8_t maxLength; // fixed length of an unasked value, limit of an asked text; 0: none
  const char* name;       // report label and creation prompt
};

// The 28 known items in ascending number order, then the fallback row for every other number.
extern const std::array<ItemDef, 29> ItemCatalogue;

// Never fails: a number no known row names gets the fallback row.
const ItemDef& findItemDef(std::uint16_t number);

// The known rows in table order, without the fallback row.
std::span<const ItemDef> knownItemDefs();
