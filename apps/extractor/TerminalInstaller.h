#pragma once

#include "TerminalFront.h"
#include "package/UnparcelSession.h"

#include <string>

// The stub's work without a window, over the same session as the window: listing the
// package, installing it with questions on the terminal, or unattended. Each run
// answers the program's exit code: 0 done, 1 failed or refused.
class TerminalInstaller {
 public:
  explicit TerminalInstaller(TerminalFront& front) : m_front(front), m_session(front, front) {}

  // Reads the package; false when the user has been told why it cannot be read.
  bool Initialize(const std::u16string& packagePath);

  // Every file with its size, in the order of extraction; nothing is written.
  int List();
  // The package's title and version.
  int PrintVersion();
  // Shows the package, asks for the terms and the destination, and installs.
  int Interactive();
  // Installs into target without asking: the terms count as accepted only with
  // accept; the front answers the overwrite questions.
  int Unattended(const std::string& target, bool accept);

 private:
  // Runs the extraction and tells how it ended.
  int Extract(const std::string& destination);

  TerminalFront& m_front;
  UnparcelSession m_session;
};
