#pragma once

// The number of processors this run may use (its affinity mask), at least 1: a run that
// taskset limits to two gets two, whatever the machine has.
unsigned usableProcessors();
