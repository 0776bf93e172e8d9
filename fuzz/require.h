#pragma once

#include <cstdio>
#include <cstdlib>

// Ends the run as a finding when a property of the result does not hold; libFuzzer then keeps
// the input that broke it.
inline void require(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "finding: %s\n", what);
    std::abort();
  }
}
