#include "creation/header_writer.h"

#include <array>
#include <cstring>
#include <span>

#include "creation/item_value.h"
#include "header/item_catalogue.h"
#include "header/item_reader.h"

namespace {

constexpr std::array<unsigned char, 2> SIGNATURE = {0xAA, 0x55};
constexpr std::array<unsigned char, 3> TERMINATOR = {0, 0, 0};

struct HeaderOutput {
  std::vector<unsigned char>& bytes;

  void put(std::span<const unsigned char> more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  std::uint32_t position() const { return static_cast<std::uint32_t>(bytes.size()); }
};

// The descriptions are asked for only when the type asked for earlier says they are needed.
bool isAsked(const ItemDef& row, std::uint8_t typeByte, std::uint8_t compressionByte) {
  return (row.flags & FLAG_ASK) != 0 || (row.id == ID_FILE_DESCRIPTION && typeByte == 255) ||
         (row.id == ID_COMPRESSION_DESCRIPTION && compressionByte == 255);
}

Answer ask(const ItemDef& row, AnswerSource& answers, std::FILE* prompts) {
  if (prompts != nullptr) {
    std::fprintf(prompts, "%s: ", row.name);
    std::fflush(prompts);
  }
  return answers.next();
}

} // namespace

HeaderLayout makeHeader(AnswerSource& answers, const char* inputName, std::uint32_t createTime,
                        std::FILE* prompts) {
  HeaderLayout layout;
  // Room for the whole header of a usual run, so that it is not moved as it grows.
  layout.bytes.reserve(1024);
  HeaderOutput header{layout.bytes};
  std::uint8_t typeByte = 0;
  std::uint8_t compressionByte = 0;
  header.put(SIGNATURE);
  for (const ItemDef& row : knownItemDefs()) {
    ItemValue value = isAsked(row, typeByte, compressionByte)
                          ? answeredValue(row, ask(row, answers, prompts))
                          : filledValue(row);
    if (answers.failed()) {
      return layout;
    }
    auto valuePos = static_cast<std::uint32_t>(header.position() + ITEM_OPENING_LENGTH);
    switch (row.id) {
    case ID_FILE_SIZE:
      layout.sizePos = valuePos;
      break;
    case ID_CREATE_TIME:
      value = integerValue(createTime, 4);
      break;
    case ID_FILE_TYPE:
      typeByte = value.bytes[0];
      break;
    case ID_BODY_CHECKSUM:
      layout.bodySumPos = valuePos;
      break;
    case ID_HEADER_CHECKSUM:
      layout.headerSumPos = valuePos;
      break;
    case ID_BODY_OFFSET:
      layout.offsetPos = valuePos;
      break;
    case ID_COMPRESSION_TYPE:
      compressionByte = value.bytes[0];
      break;
    case ID_USER_FILENAME:
      value = textValue({reinterpret_cast<const unsigned char*>(inputName), std::strlen(inputName)},
                        MAX_VALUE_LENGTH);
      break;
    default:
      break;
    }
    if (value.length != 0 || (row.flags & FLAG_MANDATORY) != 0) {
      const std::array<unsigned char, 3> opening = {static_cast<unsigned char>(row.id & 0xFF),
                                                    static_cast<unsigned char>(row.id >> 8),
                                                    static_cast<unsigned char>(value.length)};
      header.put(opening);
      header.put(value.view());
    }
  }
  header.put(TERMINATOR);
  layout.bodyOffset = header.position();
  return layout;
}
