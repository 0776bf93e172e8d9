#pragma once

#include <optional>

#include "files/console.h"
#include "pfh/file_check.h"

// What show and check need to know about a file: its header, its body and their checks.
using HeaderFile = pfh::FileCheck;

// Opens name ("-": standard input) and reads it as pfh::checkFile does. None when it cannot be
// opened or read, after its message (and, with json, its object); status then tells which.
std::optional<HeaderFile> readNamedHeaderFile(const char* name, bool json, Console console,
                                              int& status);

// A file that fails any of its checks is not what it should be, whichever subcommand read it.
int statusOf(const HeaderFile& file);
