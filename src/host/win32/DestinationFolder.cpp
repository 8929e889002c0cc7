#include "host/DestinationFolder.h"

#include "host/NewFile.h"
#include "host/RelativeParts.h"
#include "host/win32/Win32Calls.h"

#include <winternl.h>

// The member of that name, not the A or W call.
#undef CreateFile

#include <utility>

namespace host {

namespace {

// Shared with readers and writers of the folder, but never with a rename or removal.
constexpr ULONG kFolderShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

bool IsReparsePoint(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info {};
  return !::GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

// The reason of a failure is left in GetLastError.
NativeHandle DestinationFolder::OpenSubfolder(NativeHandle at, const std::string& name, bool create) {
  DWORD error = ERROR_SUCCESS;
  const NativeHandle handle = OpenBelow(at, name, kFolderAccess, kFolderShare, create ? FILE_OPEN_IF : FILE_OPEN,
                                        FILE_DIRECTORY_FILE | FILE_OPEN_FOR_BACKUP_INTENT, FILE_ATTRIBUTE_NORMAL, error);
  if (handle != kInvalidHandle && IsReparsePoint(handle)) {
    ::CloseHandle(handle);
    error = ERROR_CANT_ACCESS_FILE;
  } else if (handle != kInvalidHandle) {
    return handle;
  }
  ::SetLastError(error);
  return kInvalidHandle;
}

// NTFS names hold no FIFOs or devices, so NotRegular does not occur here; a folder or
// a reparse point at the name fails it.
OpenResult DestinationFolder::OpenFile(const std::string& relative, File& file) const {
  file.Close();
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts) || parts.empty()) return OpenResult::Failed;
  const std::string name = parts.back();
  parts.pop_back();
  const NativeHandle folder = OpenFolder(parts, false);
  if (folder == kInvalidHandle) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? OpenResult::NotFound : OpenResult::Failed;
  }
  DWORD error = ERROR_SUCCESS;
  const NativeHandle handle =
      OpenBelow(folder, name, GENERIC_READ, FILE_SHARE_READ, FILE_OPEN, 0, FILE_ATTRIBUTE_NORMAL, error);
  if (handle == kInvalidHandle) return OpenResultOf(error);
  file.Adopt(handle);
  if (IsPlainDiskFile(handle)) return OpenResult::Ok;
  file.Close();
  return OpenResult::Failed;
}

}  // namespace host
