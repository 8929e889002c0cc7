#pragma once

namespace host {

// Runs the calling thread in the "C" locale while it lives, so numbers are read and
// written with a decimal point whatever locale the user or the GUI chose.
class ScopedClassicLocale {
 public:
  ScopedClassicLocale();
  ~ScopedClassicLocale();
  ScopedClassicLocale(const ScopedClassicLocale&) = delete;
  ScopedClassicLocale& operator=(const ScopedClassicLocale&) = delete;

 private:
  void* m_previous;
};

}  // namespace host
