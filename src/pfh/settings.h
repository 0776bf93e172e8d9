#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <vector>

#include "request.h"

// A value given for an item on the command line, read and checked, or the item's removal.
struct ItemChange {
  std::uint16_t number = 0;
  std::vector<unsigned char> value;
  bool removes = false;
};

// The request's settings, each read by its item's type, in order; none after a message on err
// (whose lines carry the subcommand's name) that names the option and what it allows.
std::optional<std::vector<ItemChange>> readSettings(const Request& request, std::FILE* err);
