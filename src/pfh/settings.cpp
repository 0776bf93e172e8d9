#include "settings.h"

#include "pfh/values.h"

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
    pfh::ParsedValue reading = pfh::parseValue(*number, setting.text);
    if (!reading.ok()) {
      std::fprintf(err, "%s: %s\n", setting.option.c_str(), reading.refusal.c_str());
      return std::nullopt;
    }
    changes.push_back({*number, std::move(reading.bytes), false});
  }
  return changes;
}
