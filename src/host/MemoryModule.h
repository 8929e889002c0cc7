#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// A shared library loaded from bytes in memory rather than from a file of its own,
// for a program that carries an optional part inside itself. A loaded module stays
// loaded until the program ends.
class MemoryModule {
 public:
  MemoryModule() = default;
  MemoryModule(const MemoryModule&) = delete;
  MemoryModule& operator=(const MemoryModule&) = delete;

  // False with the loader's reason in Error(), such as a library the module needs
  // that this machine lacks.
  bool Load(std::string_view name, const unsigned char* data, size_t size);
  // Null when the module is not loaded or lacks the symbol.
  void* Symbol(const char* name) const;
  const std::string& Error() const { return m_error; }

 private:
  void* m_handle = nullptr;
  std::string m_error;
};

}  // namespace host
