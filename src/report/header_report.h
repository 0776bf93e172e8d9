#pragma once

#include "files/console.h"
#include "header/header_walker.h"

// Prints every item of the header whose first step the walker has just taken (first), one line
// each, then flushes and warns when the header checksum fails; a read error is reported instead
// of the warning. With suppress, suppressible items are not printed but still count in the
// checks. Returns the step that ended the header; the input then stands at the first body byte.
HeaderStep reportHeader(HeaderWalker& walker, HeaderStep first, const char* inputName,
                        bool suppress, Console console);
