#include "host/NewFile.h"

#include "host/HiddenName.h"
#include "host/HostPath.h"
#include "host/PathRoot.h"
#include "host/win32/Win32Calls.h"

#include <winternl.h>

#include <cstdlib>
#include <vector>

namespace host {

namespace {

// The headers name it only for _WIN32_WINNT of Windows 10 1607 and later; older
// systems refuse it, and the plain rename stands in.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kIgnoreReadOnly = 0x40;  // FILE_RENAME_FLAG_IGNORE_READONLY_ATTRIBUTE, Windows 10 1809

// When this process started: files last written before it belong to earlier runs.
FILETIME ProcessStart() {
  FILETIME created {}, exited {}, kernel {}, user {};
  ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
  return created;
}

bool MarkForDeletion(HANDLE handle, bool remove) {
  FILE_DISPOSITION_INFO disposition {};
  disposition.DeleteFile = remove;
  return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool ClearHidden(HANDLE handle) {
  FILE_BASIC_INFO basic {};
  if (!::GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return false;
  basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN);
  if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  // Zero times are left as they are.
  basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
  return ::SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

// Clears the read-only attribute of the file at name, never through a reparse point.
bool MakeWritable(HANDLE folder, const std::string& name) {
  DWORD error = ERROR_SUCCESS;
  File target;
  target.Adopt(OpenBelow(folder, name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN, FILE_NON_DIRECTORY_FILE, 0, error));
  return target.IsOpen() && IsPlainDiskFile(target.Handle()) && target.SetPermissions(0644);
}

// Renames the open file to name in folder, replacing a file there. POSIX semantics
// (and ignoring the read-only attribute) replace even a file that others hold open
// with deletion sharing; where the file system or Windows lacks them, the plain
// replacing rename stands in.
bool RenameInto(HANDLE file, HANDLE folder, const std::string& name) {
  const std::wstring wide = WideOf(name);
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + wide.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->RootDirectory = folder;
  rename->FileNameLength = static_cast<DWORD>(wide.size() * sizeof(wchar_t));
  wide.copy(rename->FileName, wide.size());
  rename->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS | kIgnoreReadOnly;
  const auto size = static_cast<DWORD>(buffer.size());
  if (::SetFileInformationByHandle(file, kFileRenameInfoEx, rename, size)) return true;
  rename->Flags = 0;
  rename->ReplaceIfExists = TRUE;
  if (::SetFileInformationByHandle(file, FileRenameInfo, rename, size)) return true;
  // Without POSIX semantics a read-only file is not replaced; on POSIX its write bit
  // does not protect it from that either.
  return ::GetLastError() == ERROR_ACCESS_DENIED && MakeWritable(folder, name) &&
         ::SetFileInformationByHandle(file, FileRenameInfo, rename, size) != 0;
}

// The kill test's stop right before the rename.
void KillHereIfAsked() {
  if (std::getenv("PARCELWRIGHT_KILL_BEFORE_RENAME") != nullptr) ::TerminateProcess(::GetCurrentProcess(), 9);
}

// A leftover goes when nobody holds it (a live NewFile shares nothing) and it was last
// written before this process started.
void RemoveIfLeftover(HANDLE folder, const std::string& name, const FILETIME& lastWrite) {
  static const FILETIME s_processStart = ProcessStart();
  if (::CompareFileTime(&lastWrite, &s_processStart) >= 0) return;
  DWORD error = ERROR_SUCCESS;
  const NativeHandle handle = OpenBelow(folder, name, DELETE | FILE_READ_ATTRIBUTES, 0, FILE_OPEN, FILE_NON_DIRECTORY_FILE, 0, error);
  if (handle == kInvalidHandle) return;
  if (IsPlainDiskFile(handle)) MarkForDeletion(handle, true);
  ::CloseHandle(handle);
}

}  // namespace

void NewFile::RemoveLeftovers(NativeHandle folder) {
  std::vector<unsigned char> buffer(64 * 1024);
  auto kind = FileIdBothDirectoryRestartInfo;
  while (::GetFileInformationByHandleEx(folder, kind, buffer.data(), static_cast<DWORD>(buffer.size()))) {
    kind = FileIdBothDirectoryInfo;
    for (size_t at = 0;;) {
      const auto* entry = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
      const std::string name = NarrowOf(std::wstring_view(entry->FileName, entry->FileNameLength / sizeof(wchar_t)));
      if (IsHiddenName(name) && !(entry->FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        FILETIME lastWrite {static_cast<DWORD>(entry->LastWriteTime.QuadPart & 0xFFFFFFFF),
                            static_cast<DWORD>(static_cast<uint64_t>(entry->LastWriteTime.QuadPart) >> 32)};
        RemoveIfLeftover(folder, name, lastWrite);
      }
      if (entry->NextEntryOffset == 0) break;
      at += entry->NextEntryOffset;
    }
  }
}

bool NewFile::Create(const std::string& path) {
  Folder folder;
  if (!folder.Open(FolderOf(path))) return false;
  RemoveLeftovers(folder.Handle());
  return CreateIn(folder.Handle(), std::string(NameOf(path)));
}

// Windows has no unnamed files.
bool NewFile::CreateIn(NativeHandle folder, const std::string& name) { return CreateHiddenIn(folder, name); }

bool NewFile::CreateHiddenIn(NativeHandle folder, const std::string& name) {
  Abandon();
  if (!IsPlainName(name)) return false;
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), folder, ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS)) return false;
  m_folder.Adopt(copy);
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    const std::string hidden = HiddenName(name);
    if (hidden.empty()) break;
    DWORD error = ERROR_SUCCESS;
    // FILE_CREATE never opens whatever already stands at the name.
    const NativeHandle handle = OpenBelow(m_folder.Handle(), hidden, GENERIC_READ | GENERIC_WRITE | DELETE, 0, FILE_CREATE,
                                          FILE_NON_DIRECTORY_FILE, FILE_ATTRIBUTE_HIDDEN, error);
    if (handle != kInvalidHandle) {
      // Until Commit, closing the handle removes the file, also when the process is killed.
      MarkForDeletion(handle, true);
      m_name = name;
      m_hiddenName = hidden;
      m_file.Adopt(handle);
      return true;
    }
    if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
  }
  Abandon();
  return false;
}

bool NewFile::Commit() {
  if (!m_file.IsOpen()) return false;
  const HANDLE handle = m_file.Handle();
  bool placed = MarkForDeletion(handle, false) && ClearHidden(handle);
  if (placed) {
    KillHereIfAsked();
    placed = RenameInto(handle, m_folder.Handle(), m_name);
  }
  if (placed) m_hiddenName.clear();
  Abandon();
  return placed;
}

void NewFile::Abandon() {
  if (m_file.IsOpen() && !m_hiddenName.empty()) MarkForDeletion(m_file.Handle(), true);
  m_file.Close();
  m_folder.Close();
  m_name.clear();
  m_hiddenName.clear();
}

}  // namespace host
