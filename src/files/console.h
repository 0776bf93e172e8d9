#pragma once

#include <cstdio>

// Where a mode writes: reports, listings and prompts to out; messages to err.
struct Console {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  bool terminal = false; // out is a terminal: untrusted text goes out with its controls visible
};
