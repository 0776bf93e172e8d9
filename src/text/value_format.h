#pragma once

#include <cstdio>

#include "pfh/catalogue.h"
#include "pfh/header.h"

// Prints an item's value in the form its catalogue row calls for, line end included. With
// visibleControls, for a terminal, a text's control bytes are shown visibly.
void printItemValue(std::FILE* out, const pfh::ItemDef& row, const pfh::Item& item,
                    bool visibleControls);
