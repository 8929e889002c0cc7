#pragma once

#include <optional>
#include <string>

// Sets an environment variable, or with null removes it, for the life of the object.
class ScopedVariable {
 public:
  ScopedVariable(std::string name, const char* value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string m_name;
  std::optional<std::string> m_previous;
};

// Sets a variable of this process's environment, or with null removes it.
void SetVariable(const std::string& name, const char* value);
