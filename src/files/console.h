#pragma once

#include <cstdio>

// Where a mode writes: reports, listings and prompts to out; messages to err.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};
