#pragma once

#include <cstdint>
#include <vector>

// The instruction sets the vector kernels were built for, so that the tests hold each to the
// portable twins.
struct VectorTarget {
  std::int64_t bits; // Highway's bit for it
  const char* name;
};

// Those the build compiled and the processor runs, best first; none in a portable build.
std::vector<VectorTarget> vectorTargets();

// Makes the kernels' next calls take target, one of vectorTargets(); 0: the best again.
void useVectorTarget(std::int64_t target);
