#pragma once

// The files layer, under the modes: opening inputs and outputs with the error reports that go
// with them, replacing a file, the messages, the console and the exit statuses.

#include <cstdio>

#include "files/input_file.h"

// Opens a file for reading; when it cannot be opened, gives the error report and returns a closed
// file.
InputFile openInputReporting(const char* name, std::FILE* err,
                             InputWait wait = InputWait::AsAReader);

// Opens an output with mode, refusing with its message one that is the input itself (opening it
// would empty the input before it was read) or one that cannot be opened; null when refused.
std::FILE* openOutputReporting(const InputFile& input, const char* name, const char* mode,
                               std::FILE* err);
