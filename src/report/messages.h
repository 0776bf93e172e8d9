#pragma once

#include <cstdint>
#include <cstdio>

#include "header/input_file.h"

// "name: system message" for the current errno.
void reportError(std::FILE* err, const char* name);
void reportNoHeader(std::FILE* err, const char* name);
void warnHeaderChecksum(std::FILE* err, const char* name, std::uint16_t headerSum);
void warnWriteError(std::FILE* err, const char* name);

// Opens a file for reading; when it cannot be opened, gives the error report and returns null.
InputFile openInputReporting(const char* name, std::FILE* err);

// Opens an output with mode, refusing with its message one that is the input itself (opening it
// would empty the input before it was read) or one that cannot be opened; null when refused.
std::FILE* openOutputReporting(std::FILE* input, const char* name, const char* mode,
                               std::FILE* err);
