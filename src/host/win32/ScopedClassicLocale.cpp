#include "host/ScopedClassicLocale.h"

#include <clocale>
#include <cstdlib>
#include <string>

namespace host {

namespace {
// What the thread had before: whether its locale was its own, and which it was.
struct SavedLocale {
  int perThread;
  std::string name;
};
}  // namespace

// The Windows runtime's locale is the process's unless a thread asks for its own.
ScopedClassicLocale::ScopedClassicLocale() {
  const int perThread = ::_configthreadlocale(_ENABLE_PER_THREAD_LOCALE);
  const char* name = std::setlocale(LC_ALL, nullptr);
  m_previous = new SavedLocale{perThread, name != nullptr ? name : "C"};
  // The "C" locale always exists; failing to set it means the C library is broken.
  if (std::setlocale(LC_ALL, "C") == nullptr) std::abort();
}

ScopedClassicLocale::~ScopedClassicLocale() {
  auto* saved = static_cast<SavedLocale*>(m_previous);
  std::setlocale(LC_ALL, saved->name.c_str());
  ::_configthreadlocale(saved->perThread);
  delete saved;
}

}  // namespace host
