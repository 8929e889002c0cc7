/*
 * Opens a folder as a handle that pins it in place while held, replacing whichever folder the
 * object held before. An empty path means the current folder.
 */
#include "host/NativeHandle.h"

#include "host/win32/Win32Calls.h"

namespace host {

// Held without FILE_SHARE_DELETE: nobody can rename or remove the folder meanwhile.
bool Folder::Open(const std::string& path) {
  Close();
  m_handle = Checked(::CreateFileW(WidePath(path.empty() ? "." : path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | SYNCHRONIZE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                   nullptr));
  BY_HANDLE_FILE_INFORMATION info {};
  // CreateFileW with backup semantics opens plain files too, so anything without the directory
  // attribute is closed again.
  if (IsOpen() && (!::GetFileInformationByHandle(m_handle, &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))) Close();
  return IsOpen();
}

void Folder::Close() {
  if (IsOpen()) ::CloseHandle(std::exchange(m_handle, kInvalidHandle));
}

}  // namespace host
