/*
 * Saves the variable's old value before changing it, so that the destructor can restore it or
 * remove the variable.
 */
#include "support/Environment.h"

#include <cstdlib>

ScopedVariable::ScopedVariable(std::string name, const char* value) : m_name(std::move(name)) {
  if (const char* previous = std::getenv(m_name.c_str())) m_previous = previous;
  SetVariable(m_name, value);
}

ScopedVariable::~ScopedVariable() { SetVariable(m_name, m_previous ? m_previous->c_str() : nullptr); }
