/*
 * Changes the process's current folder and back; Restore clears m_entered before it tries, so a
 * failed return is not tried again by the destructor.
 */
#include "package/CurrentFolderScope.h"

#include "host/FileSystem.h"

namespace PackerInternalInfo {

CurrentFolderScope::CurrentFolderScope() : m_previous(host::CurrentFolder()) {}

bool CurrentFolderScope::Enter(const std::string& folder) {
  if (!Remembered() || !host::SetCurrentFolder(folder)) return false;
  m_entered = true;
  return true;
}

bool CurrentFolderScope::Restore() {
  if (!m_entered) return true;
  m_entered = false;
  return host::SetCurrentFolder(m_previous);
}

}  // namespace PackerInternalInfo
