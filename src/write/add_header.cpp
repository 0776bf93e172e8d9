/*
 * Ignores both arguments, prints one message to stderr and returns STATUS_USAGE.
 */
#include <cstdio>

#include "main/modes.h"

int addHeader(const char*, const char*) {
  std::fputs("vek: this mode is not built yet\n", stderr);
  return STATUS_USAGE;
}
