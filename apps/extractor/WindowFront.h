#pragma once

#include "host/EmbeddedData.h"

#include <string>

// The installer window: a Qt program this one carries inside itself and starts only
// where a display is named, so that this program itself needs nothing of the
// system. The window reads and installs the package; this program waits for it.
class WindowFront {
 public:
  WindowFront() = default;
  WindowFront(const WindowFront&) = delete;
  WindowFront& operator=(const WindowFront&) = delete;
  // A window still open is closed.
  ~WindowFront();

  // Starts program (null: there is none) over the package. True once its window is
  // up; otherwise Reason() says in one line why not, and nothing has been asked or
  // installed.
  bool Start(const host::EmbeddedFile* program, const std::string& programName, const std::string& packagePath);
  const std::string& Reason() const { return m_reason; }
  // Waits for the window to close: the program's exit code, StubExit_Failed with a
  // Reason() when it ended otherwise.
  int Wait();

 private:
  bool Fail(std::string reason);

  int m_child = -1;
  std::string m_reason;
};
