#include "support/Environment.h"

#include <cstdlib>

// The runtime's copy and the process's own block both change, so that getenv and
// child processes see the same; an empty value removes the variable.
void SetVariable(const std::string& name, const char* value) { ::_putenv_s(name.c_str(), value ? value : ""); }
