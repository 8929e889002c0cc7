#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test is a finding: say which and stop.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}
