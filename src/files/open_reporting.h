#pragma once

// The files layer, under the modes: opening inputs and outputs with the error reports that go
// with them, replacing a file, the messages, the console and the exit statuses.

#include <cstdio>

#include "files/input_file.h"

// Opens a file for reading; when it cannot be opened, gives the error report and returns a closed
// file.
InputFile openInputReporting(const char* name, std::FILE* err,
                             InputWait wait = InputWait::AsAReader,
                             InputCheck check = InputCheck::Whole);
