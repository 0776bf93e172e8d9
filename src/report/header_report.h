#pragma once

#include "files/console.h"
#include "pfh/header.h"

// Prints every item of the header the step met, one line each, then flushes and warns when the
// header checksum fails; the read error that cut the header short is reported instead of the
// warning (false). With suppress, suppressible items are not printed but still count in the
// checks.
bool reportHeader(const pfh::Step& step, const char* inputName, bool suppress, Console console);
