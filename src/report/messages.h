#pragma once

#include <cstdint>
#include <cstdio>

#include "header/input_file.h"

// "name: system message" for the current errno.
void reportError(std::FILE* err, const char* name);
void reportNoHeader(std::FILE* err, const char* name);
// Refusal to write over the file being read.
void reportSameFile(std::FILE* err, const char* outputName);
void warnHeaderChecksum(std::FILE* err, const char* name, std::uint16_t headerSum);
void warnWriteError(std::FILE* err, const char* name);

// Opens a file for reading; when it cannot be opened, gives the error report and returns null.
InputFile openInputReporting(const char* name, std::FILE* err);
