/*
 * Sets or replaces a variable; null removes it, while "" stays set.
 */
#include "support/Environment.h"

#include <cstdlib>

void SetVariable(const std::string& name, const char* value) {
  if (value) ::setenv(name.c_str(), value, 1);
  else ::unsetenv(name.c_str());
}
