#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/input_file.h"

// Opens a file named on the command line for reading, "-" standing for standard input, with the
// check asked of the open (files/input_file.h). Closed (false) on failure, errno telling why.
InputFile openOperand(const char* name, InputCheck check = InputCheck::Whole);

// The whole of a file named on the command line, of at most most bytes; none after the message
// on err when it cannot be read or is longer. status: STATUS_CANNOT_OPEN_INPUT,
// STATUS_READ_FAILED or STATUS_TOO_LARGE.
std::optional<std::string> readOperandText(const char* name, std::size_t most, std::FILE* err,
                                           int& status);

// Does each file named in turn, its text output under the line "==> name <==" on out when headed
// and there are several, and returns the highest of their statuses.
int eachOperand(const std::vector<std::string>& names, bool headed, std::FILE* out,
                const std::function<int(const char*)>& doFile);
