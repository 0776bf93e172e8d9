#pragma once

// The top layer: the command line read and one mode called; nothing includes it.

#include <span>

// Reads the options at the front of arguments (the program name already taken off), calls the
// chosen mode and returns its status; writes the usage text and returns 1 when they do not fit.
int runCommandLine(std::span<char* const> arguments);
