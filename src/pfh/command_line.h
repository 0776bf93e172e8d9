#pragma once

#include <cstdio>
#include <optional>
#include <span>

#include "request.h"

// The outcome of reading the command line: a request to carry out, or the status to exit with
// at once, after the help or version text on out or a short usage on err.
struct CommandLine {
  std::optional<Request> request;
  int status = 0;
};

// Reads pfh's arguments (the program name included) with GNU-style long options.
CommandLine readCommandLine(std::span<char*> arguments, std::FILE* out, std::FILE* err);
