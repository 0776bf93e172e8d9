#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "value_text.h"

// Items as a person names them on the command line: by catalogue name, in any case ("Title",
// "title"), or by number, in decimal or after 0x in hexadecimal, from 1 to 65535.
std::optional<std::uint16_t> itemNumberOf(std::string_view name);

// How a value for the item is read: by its type in the catalogue, a text up to the catalogue's
// length for it; an item outside the catalogue takes bytes in hexadecimal.
ValueRule valueRuleOf(std::uint16_t number);
