#pragma once

#include "WindowEntry.h"
#include "host/MemoryModule.h"

#include <string>

// The installer window. It is a Qt module this program carries inside itself and
// loads only where a display is named and Qt 6 starts on it, so that the program
// itself runs on machines without Qt.
class WindowFront {
 public:
  // True when the window can open; otherwise Reason() says why not.
  bool Load();
  const std::string& Reason() const { return m_reason; }
  // Runs the window over the package; the program's exit code.
  int Run(const std::string& packagePath) const;

 private:
  bool Fail(std::string reason);

  host::MemoryModule m_module;
  ExtractorWindowEntry m_entry = nullptr;
  std::string m_reason;
};
