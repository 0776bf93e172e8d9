/*
 * Walks the catalogue rows in order and turns one answer line into a value for each row that is
 * asked; the creation time and the input name follow without a prompt. The type bytes met on the
 * way decide whether a description row is asked, so such a row must come after its type row.
 */
#include "creation/header_writer.h"

#include <cstring>

#include "creation/item_value.h"
#include "pfh/catalogue.h"

namespace {

// The descriptions are asked for only when the type asked for earlier says they are needed.
bool isAsked(const pfh::ItemDef& row, std::uint8_t typeByte, std::uint8_t compressionByte) {
  return row.asked || (row.number == pfh::ID_FILE_DESCRIPTION && typeByte == 255) ||
         (row.number == pfh::ID_COMPRESSION_DESCRIPTION && compressionByte == 255);
}

Answer ask(const pfh::ItemDef& row, AnswerSource& answers, std::FILE* prompts) {
  if (prompts != nullptr) {
    std::fprintf(prompts, "%s: ", row.name);
    // The prompt ends without a newline, so unflushed it could stay in the buffer while the answer
    // is awaited.
    std::fflush(prompts);
  }
  return answers.next();
}

} // namespace

pfh::HeaderBuilder makeHeader(AnswerSource& answers, const char* inputName,
                              std::uint32_t createTime, std::FILE* prompts) {
  pfh::HeaderBuilder header;
  std::uint8_t typeByte = 0;
  std::uint8_t compressionByte = 0;
  for (const pfh::ItemDef& row : pfh::knownItems()) {
    if (!isAsked(row, typeByte, compressionByte)) {
      continue;
    }
    ItemValue value = answeredValue(row, ask(row, answers, prompts));
    // A failed read yields an empty answer, which looks like an empty line, so only this check
    // tells them apart; a plain end of input passes and leaves the remaining answers empty.
    if (answers.failed()) {
      return header;
    }
    if (row.number == pfh::ID_FILE_TYPE) {
      typeByte = value.bytes[0];
    } else if (row.number == pfh::ID_COMPRESSION_TYPE) {
      compressionByte = value.bytes[0];
    }
    // The answers are read by this mode's own rules into values that fit their rows.
    static_cast<void>(header.set(row.number, value.view()));
  }
  static_cast<void>(header.setInteger(pfh::ID_CREATE_TIME, createTime, 4));
  ItemValue name =
      textValue({reinterpret_cast<const unsigned char*>(inputName), std::strlen(inputName)},
                MAX_VALUE_LENGTH);
  static_cast<void>(header.set(pfh::ID_USER_FILENAME, name.view()));
  return header;
}
