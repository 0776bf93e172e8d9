#pragma once

#include <cstdio>

#include "header/item_catalogue.h"
#include "header/item_reader.h"

// Prints an item's value in the form its catalogue row calls for, line end included. With
// visibleControls, for a terminal, a text's control bytes are shown visibly.
void printItemValue(std::FILE* out, const ItemDef& row, const HeaderItem& item,
                    bool visibleControls);
