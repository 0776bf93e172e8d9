#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pfh/editor.h"
#include "stored_sizes.h"

// The header made again from the object pfh show --json gives for it: its items in their order,
// repeated ones and unknown numbers included, each value from its "hex" when it has one, else
// from its "value" by the item's type. None, with why in refusal, for text that is not such an
// object.
struct JsonHeader {
  pfh::HeaderEditor editor;
  bool hasBodyChecksum = false; // a Body-checksum to give the new body's sum
  StoredSizes stored;           // its File-size and Body-offset as they stand, for an entry
};
std::optional<JsonHeader> headerFromJson(std::string_view text, std::string& refusal);
