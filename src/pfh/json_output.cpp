/*
 * Makes the JSON values that describe headers and files, and prints them one object to a line.
 * Text is made valid UTF-8 by putText as it enters an object; printJsonLine then dumps the object
 * and escapes the control characters that the dump leaves raw. Escaping has to come last, on the
 * dumped text, because a backslash put into a string earlier would itself be escaped. Bytes that a
 * JSON string or number cannot carry are kept as hexadecimal beside or in place of the value.
 */
#include "json_output.h"

#include <array>

#include "pfh/catalogue.h"
#include "pfh/utc_time.h"
#include "pfh/values.h"

std::size_t utf8SequenceAt(std::span<const unsigned char> bytes) {
  // Reads the first byte unchecked, so bytes must not be empty; the callers loop only while some
  // are left.
  unsigned char lead = bytes[0];
  if (lead < 0x80) {
    return 1;
  }
  // 0xC0 and 0xC1 could only begin overlong forms, and 0xF5 upwards would pass U+10FFFF. A
  // continuation byte cannot lead either, so all of these give 0.
  std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  if (length == 0 || bytes.size() < length) {
    return 0;
  }
  // The second byte's range depends on the lead; the rest are 0x80 to 0xBF.
  unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  // The narrowed ranges refuse what the lead alone lets through: overlong forms after 0xE0 and
  // 0xF0, surrogates after 0xED (ED A0 80 would be U+D800), and codes past U+10FFFF after 0xF4.
  unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (bytes[1] < low || bytes[1] > high) {
    return 0;
  }
  for (std::size_t index = 2; index < length; ++index) {
    if (bytes[index] < 0x80 || bytes[index] > 0xBF) {
      return 0;
    }
  }
  return length;
}

namespace {

Json itemJson(const pfh::Item& item) {
  const pfh::ItemDef& row = pfh::findItemDef(item.number);
  Json object = {{"number", item.number}, {"name", row.name}};
  // Tested before the switch, so that integer() is asked only of an item whose value fits its
  // type; any other shows its bytes alone.
  if (!pfh::hasTypedForm(row.type, item)) {
    object["hex"] = hexText(item.value);
    return object;
  }
  switch (row.type) {
  case pfh::ValueType::Text:
    putText(object, "value", "hex",
            {reinterpret_cast<const char*>(item.value.data()), item.value.size()});
    return object;
  case pfh::ValueType::Byte:
  case pfh::ValueType::Word:
  case pfh::ValueType::Long:
  case pfh::ValueType::Seu:
  case pfh::ValueType::Compression:
    object["value"] = item.integer();
    return object;
  case pfh::ValueType::Time:
    object["value"] = timeJson(item.integer());
    return object;
  case pfh::ValueType::Raw:
    break;
  }
  object["hex"] = hexText(item.value);
  return object;
}

} // namespace

std::string hexText(std::span<const unsigned char> bytes) {
  static constexpr char DIGITS[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (unsigned char byte : bytes) {
    text.push_back(DIGITS[byte >> 4]);
    text.push_back(DIGITS[byte & 0xF]);
  }
  return text;
}

void putText(Json& object, const char* key, const char* hexKey, std::string_view text) {
  std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()),
                                       text.size());
  std::string shown;
  bool valid = true;
  for (std::span<const unsigned char> rest = bytes; !rest.empty();) {
    std::size_t length = utf8SequenceAt(rest);
    if (length == 0) {
      shown += "\xEF\xBF\xBD"; // U+FFFD, the replacement character
      valid = false;
      // One replacement for each bad byte: the bytes 41 FF 42 show as A, U+FFFD, B, with "41ff42"
      // under hexKey.
      length = 1;
    } else {
      shown.append(reinterpret_cast<const char*>(rest.data()), length);
    }
    rest = rest.subspan(length);
  }
  object[key] = shown;
  if (!valid) {
    object[hexKey] = hexText(bytes);
  }
}

Json kindJson(const char* kind, const char* file) {
  Json object = {{"kind", kind}, {"schema", JSON_SCHEMA}};
  putText(object, "file", "fileHex", file);
  return object;
}

Json timeJson(std::uint32_t seconds) {
  return {{"seconds", seconds}, {"utc", seconds == 0 ? Json() : Json(pfh::isoUtcText(seconds))}};
}

// An empty optional equals no number, so a header without the item has "passes" false, not null.
Json checksumJson(std::optional<std::uint16_t> expected, std::uint16_t computed) {
  return {{"expected", expected ? Json(*expected) : Json()},
          {"computed", computed},
          {"passes", expected == computed}};
}

Json itemsJson(const pfh::HeaderView& header) {
  Json items = Json::array();
  // Goes in header order and keeps repeated items, each as its own element, which headerFromJson
  // relies on to make the same sequence again.
  for (pfh::Item item : header) {
    items.push_back(itemJson(item));
  }
  return items;
}

namespace {

// The UTF-8 bytes of the characters that a terminal would take as controls or that reorder a
// line, which the dump leaves as they are: DEL, U+0080..U+009F and the bidirectional controls
// U+202A..U+202E and U+2066..U+2069. Outside strings a dump holds only ASCII, so each is a
// string's character.
std::size_t controlLength(std::string_view text, std::size_t at, unsigned& code) {
  // char may be signed, and a byte such as 0xC2 would then compare as negative.
  auto byte = [&text](std::size_t index) { return static_cast<unsigned char>(text[index]); };
  if (byte(at) == 0x7F) {
    code = 0x7F;
    return 1;
  }
  if (byte(at) == 0xC2 && at + 1 < text.size() && byte(at + 1) >= 0x80 && byte(at + 1) <= 0x9F) {
    code = byte(at + 1);
    return 2;
  }
  if (byte(at) == 0xE2 && at + 2 < text.size()) {
    code = 0x2000 | (byte(at + 1) & 0x3Fu) << 6 | (byte(at + 2) & 0x3Fu);
    // The masks above drop the top two bits, so the bytes are checked here to be continuation
    // bytes; otherwise other bytes could yield a code in these ranges.
    bool continued = (byte(at + 1) & 0xC0) == 0x80 && (byte(at + 2) & 0xC0) == 0x80;
    if (continued && ((code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069))) {
      return 3;
    }
  }
  // code may have been set by now; it counts only when the length returned is not 0.
  return 0;
}

// A dump's text with those characters written as \uXXXX, the same JSON value.
std::string withControlsEscaped(const std::string& dumped) {
  std::string escaped;
  escaped.reserve(dumped.size());
  for (std::size_t at = 0; at < dumped.size();) {
    unsigned code = 0;
    std::size_t length = controlLength(dumped, at, code);
    if (length == 0) {
      escaped.push_back(dumped[at++]);
      continue;
    }
    std::array<char, 7> form{};
    std::snprintf(form.data(), form.size(), "\\u%04x", code);
    escaped.append(form.data(), 6);
    // Passes over the whole sequence, so none of its bytes is copied after the escape.
    at += length;
  }
  return escaped;
}

} // namespace

void printJsonLine(std::FILE* out, const Json& object) {
  // Every text was made valid UTF-8 on its way in; replace stands guard all the same.
  std::string line =
      withControlsEscaped(object.dump(-1, ' ', false, Json::error_handler_t::replace));
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), out);
}

void printJsonError(std::FILE* out, const char* file, const char* error) {
  Json object = kindJson("error", file);
  object["error"] = error;
  printJsonLine(out, object);
}
