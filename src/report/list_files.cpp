#include <cstdio>

#include "main/modes.h"

int listFiles(std::span<char* const>) {
  std::fputs("vek: this mode is not built yet\n", stderr);
  return STATUS_USAGE;
}
