#pragma once

#include "files/console.h"

// A file that cannot be read or holds no header where one must be: the message on the
// console's err, and, with json, the file's object on out, so that a script sees every file.
void reportUnreadable(const char* name, int error, bool json, Console console);
void reportNoHeaderIn(const char* name, bool json, Console console);
