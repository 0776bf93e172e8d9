#pragma once

// The files layer, under the modes: opening inputs and outputs with the error reports that go
// with them, replacing a file, the messages, the console and the exit statuses.

#include <cstdio>

#include "files/input_file.h"
#include "files/output_file.h"
#include "files/replace_file.h"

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

// True when name stands for an existing file that is not a regular file, such as /dev/null or a
// tape: one that cannot be replaced, and is written as it stands.
bool namesDevice(const char* name);

// Readies replacement to take the place of the regular file name (or of a name not yet taken):
// refuses the input itself, makes the temporary file, and gives it the permission bits of the
// file it will replace. Returns STATUS_OK, or STATUS_CANNOT_OPEN_OUTPUT after its message.
int prepareOutputReplacement(const InputFile& input, const char* name, SafeReplacement& replacement,
                             std::FILE* err);
