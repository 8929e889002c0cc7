#include "host/ScopedClassicLocale.h"

#include <locale.h>

#include <cstdlib>

namespace host {

namespace {
locale_t ClassicLocale() {
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return classic;
}
}  // namespace

ScopedClassicLocale::ScopedClassicLocale() {
  const locale_t classic = ClassicLocale();
  // The "C" locale always exists; failing to make it means the C library is broken.
  if (classic == locale_t(0)) std::abort();
  m_previous = uselocale(classic);
}

ScopedClassicLocale::~ScopedClassicLocale() { uselocale(static_cast<locale_t>(m_previous)); }

}  // namespace host
