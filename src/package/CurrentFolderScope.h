#pragma once

#include <string>

namespace PackerInternalInfo {

// Remembers the current folder and returns to it when the scope ends, so that an
// exception leaving an extraction does not leave the process in the destination.
class CurrentFolderScope {
 public:
  CurrentFolderScope();
  ~CurrentFolderScope() { Restore(); }
  CurrentFolderScope(const CurrentFolderScope&) = delete;
  CurrentFolderScope& operator=(const CurrentFolderScope&) = delete;

  // False when the current folder could not be read.
  bool Remembered() const { return !m_previous.empty(); }
  // Makes a host path the current folder.
  bool Enter(const std::string& folder);
  // Returns to the remembered folder; true when nothing needed doing.
  bool Restore();

 private:
  std::string m_previous;
  bool m_entered = false;
};

}  // namespace PackerInternalInfo
