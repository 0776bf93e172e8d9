/*
 * Turns the item options of a request into changes holding the bytes to store, and refuses changes
 * to items that a subcommand computes. For each setting the item's number is found first, since
 * the reading of its value depends on it; a removal then needs no value, hexadecimal text is
 * decoded, and other text goes through the time shorthand to the item's parser. The first setting
 * that cannot be read ends the work with no changes at all.
 */
#include "settings.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <string>
#include <utility>

#include "hex_bytes.h"
#include "pfh/catalogue.h"
#include "pfh/values.h"

namespace {

// Bytes in hexadecimal for any item, checked as any value for it is.
pfh::ParsedValue parseHex(std::uint16_t number, const std::string& text) {
  std::optional<std::vector<unsigned char>> bytes = bytesOfHex(text);
  if (!bytes) {
    return {{}, "hexadecimal digits, two for each byte, not '" + text + "'"};
  }
  if (pfh::ValueCheck check = pfh::checkValue(number, *bytes); !check.ok()) {
    return {{},
            std::string(pfh::refusalName(check.refusal)) + ", not " +
                std::to_string(bytes->size()) + " bytes"};
  }
  return {std::move(*bytes), ""};
}

// A time given as "now", or as a span from now such as +7d (s, m, h, d or w), in the seconds
// the item's own reading takes; any other text as it is.
std::string timeOrText(std::uint16_t number, const std::string& text) {
  if (pfh::findItemDef(number).type != pfh::ValueType::Time) {
    return text;
  }
  auto now = static_cast<std::uint64_t>(std::time(nullptr));
  if (text == "now") {
    return std::to_string(now);
  }
  constexpr std::array<std::pair<char, std::uint64_t>, 5> UNITS = {
      {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}, {'w', 604800}}};
  // The shortest span has three characters: the sign, one digit and the unit.
  if (text.size() < 3 || text[0] != '+') {
    return text;
  }
  for (auto [unit, seconds] : UNITS) {
    if (text.back() != unit) {
      continue;
    }
    // Leaves out the sign and the unit: "+7d" gives "7", and 7 * 86400 adds 604800 seconds to now.
    // A count of at most UINT32_MAX keeps the product well within 64 bits.
    std::optional<std::uint64_t> count =
        pfh::parseNumber(std::string_view(text).substr(1, text.size() - 2), UINT32_MAX);
    if (count) {
      return std::to_string(now + *count * seconds);
    }
  }
  // Text that is no span goes on unchanged, so that the item's parser accepts or refuses it.
  return text;
}

} // namespace

std::optional<std::vector<ItemChange>> readSettings(const Request& request, std::FILE* err) {
  std::vector<ItemChange> changes;
  for (const ItemSetting& setting : request.settings) {
    std::optional<std::uint16_t> number = pfh::parseItemNumber(setting.item);
    if (!number) {
      std::fprintf(err, "%s: no such item; a catalogue name or a number from 1 to 65535\n",
                   setting.option.c_str());
      return std::nullopt;
    }
    if (setting.removes) {
      changes.push_back({*number, {}, true});
      continue;
    }
    pfh::ParsedValue reading = setting.hex
                                   ? parseHex(*number, setting.text)
                                   : pfh::parseValue(*number, timeOrText(*number, setting.text));
    if (!reading.ok()) {
      std::fprintf(err, "%s: %s\n", setting.option.c_str(), reading.refusal.c_str());
      return std::nullopt;
    }
    changes.push_back({*number, std::move(reading.bytes), false});
  }
  return changes;
}

bool refuseComputed(const Request& request, const std::vector<ItemChange>& changes,
                    std::initializer_list<std::uint16_t> computed, std::FILE* err) {
  // One index serves both lists because readSettings adds exactly one change for each setting, in
  // the same order; changes reordered or filtered in between would name the wrong option.
  for (std::size_t index = 0; index < changes.size(); ++index) {
    if (std::ranges::find(computed, changes[index].number) != computed.end()) {
      std::fprintf(err, "%s: %s is computed from the file\n",
                   request.settings[index].option.c_str(),
                   pfh::findItemDef(changes[index].number).name);
      return true;
    }
  }
  return false;
}
