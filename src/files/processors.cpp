/*
 * Counts the processors in the affinity mask, or gives 1 when the query fails.
 */
#include "files/processors.h"

#include <sched.h>

unsigned usableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    return 1;
  }
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1U;
}
