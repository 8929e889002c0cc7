#include "WindowFront.h"

#include "host/EmbeddedData.h"
#include "host/Process.h"

#include <utility>

bool WindowFront::Load() {
  if (!host::NamesDisplay()) return Fail("no display");
  const host::EmbeddedFile* module = host::FindEmbeddedFile(kExtractorWindowModule);
  if (module == nullptr) return Fail("this installer has no window");
  if (!m_module.Load(kExtractorWindowModule, module->data, module->size)) {
    return Fail("the window needs Qt 6 (" + m_module.Error() + ")");
  }
  m_entry = reinterpret_cast<ExtractorWindowEntry>(m_module.Symbol(kExtractorWindowEntry));
  if (m_entry == nullptr) return Fail("the window module is damaged");
  // Qt ends the process when it cannot start on the display, so it is tried in a
  // child first.
  const ExtractorWindowCall start{"", 1};
  if (host::RunInChildProcess([&] { return m_entry(&start); }) != 0) {
    return Fail("Qt 6 cannot open a window on the display");
  }
  return true;
}

int WindowFront::Run(const std::string& packagePath) const {
  const ExtractorWindowCall call{packagePath.c_str(), 0};
  return m_entry(&call);
}

bool WindowFront::Fail(std::string reason) {
  m_reason = std::move(reason);
  m_entry = nullptr;
  return false;
}
