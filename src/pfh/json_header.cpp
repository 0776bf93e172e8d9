/*
 * Builds a binary header from JSON by writing out its items' bytes and having pfh::parseHeader
 * read them, so that the editor and the stored sizes both come from a parsed header. For each
 * element of "items" the number is checked first, then the value is made into bytes, then number,
 * length and value are appended. The first element that fails ends the work, with its index in
 * refusal.
 */
#include "json_header.h"

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "hex_bytes.h"
#include "pfh/catalogue.h"
#include "pfh/header.h"
#include "pfh/values.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Json = nlohmann::json;

// The integer, low byte first, in the width of the item's type.
std::optional<Bytes> integerBytes(const Json& value, std::size_t width) {
  // The kind is tested before get, which would convert a negative or fractional number without
  // complaint. With width 2, 300 becomes 0x2C 0x01; with width 1, 300 >> 8 is 1, so it is refused.
  if (!value.is_number_unsigned() || width == 0 || width > 4 ||
      value.get<std::uint64_t>() >> (8 * width) != 0) {
    return std::nullopt;
  }
  auto number = value.get<std::uint64_t>();
  Bytes bytes(width);
  for (std::size_t at = 0; at < width; ++at) {
    bytes[at] = static_cast<unsigned char>(number >> (8 * at));
  }
  return bytes;
}

// An item's bytes from its object: "hex" wins, since it is there whenever "value" could lose a
// byte.
std::optional<Bytes> valueOf(const Json& item, std::uint16_t number) {
  if (item.contains("hex")) {
    return item["hex"].is_string() ? bytesOfHex(item["hex"].get<std::string>()) : std::nullopt;
  }
  if (!item.contains("value")) {
    return std::nullopt;
  }
  const Json& value = item["value"];
  pfh::ValueType type = pfh::findItemDef(number).type;
  if (type == pfh::ValueType::Text && value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    return Bytes(text.begin(), text.end());
  }
  // Only "seconds" is read, not a "utc" beside it. A Time given as a bare number goes to the last
  // return.
  if (type == pfh::ValueType::Time && value.is_object() && value.contains("seconds")) {
    return integerBytes(value["seconds"], pfh::valueWidth(type));
  }
  return integerBytes(value, pfh::valueWidth(type));
}

} // namespace

std::optional<JsonHeader> headerFromJson(std::string_view text, std::string& refusal) {
  // With exceptions off, text that does not parse comes back as a discarded value.
  Json object = Json::parse(text, nullptr, false);
  if (object.is_discarded() || !object.is_object() || !object.contains("items") ||
      !object["items"].is_array()) {
    refusal = "not an object of pfh show --json with its items";
    return std::nullopt;
  }
  Bytes header = {0xAA, 0x55};
  bool hasBodyChecksum = false;
  std::size_t index = 0;
  for (const Json& item : object["items"]) {
    // Compared in 64 bits, ahead of the narrowing get below: 65537 is refused rather than turned
    // into 1.
    if (!item.is_object() || !item.contains("number") || !item["number"].is_number_unsigned() ||
        item["number"].get<std::uint64_t>() > 0xFFFF) {
      refusal = "item " + std::to_string(index) + " has no number from 0 to 65535";
      return std::nullopt;
    }
    auto number = item["number"].get<std::uint16_t>();
    std::optional<Bytes> value = valueOf(item, number);
    // An empty item 0 would end the header where it stands.
    if (!value || value->size() > 255 || (number == 0 && value->empty())) {
      refusal = "item " + std::to_string(index) + " (number " + std::to_string(number) +
                ") has no value its bytes can be made from";
      return std::nullopt;
    }
    // The number goes low byte first; the length has a single byte, hence the limit of 255 above.
    header.insert(header.end(), {static_cast<unsigned char>(number & 0xFF),
                                 static_cast<unsigned char>(number >> 8),
                                 static_cast<unsigned char>(value->size())});
    header.insert(header.end(), value->begin(), value->end());
    hasBodyChecksum = hasBodyChecksum || number == pfh::ID_BODY_CHECKSUM;
    ++index;
  }
  // Item 0 with length 0 closes the header.
  header.insert(header.end(), {0, 0, 0});
  pfh::Step step = pfh::parseHeader(header);
  if (step.kind() != pfh::StepKind::Header) {
    refusal = "its items make no header";
    return std::nullopt;
  }
  return JsonHeader{pfh::HeaderEditor(step.header()), hasBodyChecksum, StoredSizes(step.header())};
}
