#pragma once

// The files layer, under the modes: opening inputs and outputs with the error reports that go
// with them, replacing a file, the messages, the console and the exit statuses.

#include <cstdio>

#include "files/input_file.h"
#include "files/output_file.h"

// Opens a file for reading; when it cannot be opened, gives the error report and returns a closed
// file.
InputFile openInputReporting(const char* name, std::FILE* err,
                             InputWait wait = InputWait::AsAReader);

// True, after its message, when name is the very file that input reads: writing it would
// destroy the input before it was read.
bool refuseSameFile(const InputFile& input, const char* name, std::FILE* err);

// Opens an output with the flags of open(2), new files getting 0666 & ~umask, refusing one that
// is the input itself or that cannot be opened, with its message; not open when refused.
OutputFile openOutputReporting(const InputFile& input, const char* name, int flags, std::FILE* err);
