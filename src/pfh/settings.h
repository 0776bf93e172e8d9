#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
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

// Whether a change is to one of the items computed, which the subcommand fills in itself and its
// options may neither set nor remove; if so, after a message on err naming the option.
bool refuseComputed(const Request& request, const std::vector<ItemChange>& changes,
                    std::initializer_list<std::uint16_t> computed, std::FILE* err);
