#pragma once

#include "files/input_file.h"

// Opens a file named on the command line for reading, "-" standing for standard input. Closed
// (false) on failure, errno telling why.
InputFile openOperand(const char* name);
