#pragma once

#include <cstdio>

#include "files/input_file.h"
#include "files/output_file.h"

// Opens a file for reading; when it cannot be opened, gives the error report and returns null.
InputFile openInputReporting(const char* name, std::FILE* err);

// True, after its message, when name is the very file that input reads: writing it would
// destroy the input before it was read.
bool refuseSameFile(std::FILE* input, const char* name, std::FILE* err);

// Opens an output with the flags of open(2), new files getting 0666 & ~umask, refusing one that
// is the input itself or that cannot be opened, with its message; not open when refused.
OutputFile openOutputReporting(std::FILE* input, const char* name, int flags, std::FILE* err);
