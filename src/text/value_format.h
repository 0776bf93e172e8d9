#pragma once

#include <cstdio>

#include "pfh/catalogue.h"
#include "pfh/header.h"
#include "pfh/value_format.h"

// Prints an item's value in the form its catalogue row calls for, line end included. With
// visibleControls, for a terminal, a text's control bytes are shown visibly. Times are shown on
// zone's clock.
void printItemValue(std::FILE* out, const pfh::ItemDef& row, const pfh::Item& item,
                    bool visibleControls, pfh::TimeZone zone = pfh::TimeZone::Local);
