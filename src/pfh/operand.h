#pragma once

#include <cstddef>
#include <cstdio>
#include <optional>
#include <string>

#include "files/input_file.h"

// Opens a file named on the command line for reading, "-" standing for standard input. Closed
// (false) on failure, errno telling why.
InputFile openOperand(const char* name);

// The whole of a file named on the command line, of at most most bytes; none after the message
// on err when it cannot be read or is longer. status: STATUS_CANNOT_OPEN_INPUT,
// STATUS_READ_FAILED or STATUS_TOO_LARGE.
std::optional<std::string> readOperandText(const char* name, std::size_t most, std::FILE* err,
                                           int& status);
