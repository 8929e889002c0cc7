#include "host/FileSystem.h"

#include "host/HostPath.h"
#include "host/PathRoot.h"
#include "host/win32/Win32Calls.h"

#include <shlobj.h>

#include <algorithm>
#include <cstdlib>

namespace host {

namespace {

// A device name (nul, com1, nul.big in any folder) has no attributes, yet opens: it is
// there, and it is not a regular file.
bool IsDevice(const std::wstring& path) {
  const HANDLE handle = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool device = ::GetFileType(handle) != FILE_TYPE_DISK;
  ::CloseHandle(handle);
  return device;
}

bool AttributesOf(const std::string& path, WIN32_FILE_ATTRIBUTE_DATA& data) {
  if (path.empty()) return false;
  const std::wstring wide = WidePath(path);
  if (::GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data) != 0) return true;
  const DWORD error = ::GetLastError();
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || !IsDevice(wide)) return false;
  data = {};
  data.dwFileAttributes = FILE_ATTRIBUTE_DEVICE;
  return true;
}

// Windows has no write permission of its own for a file: the read-only attribute
// stands for a missing owner's write bit.
unsigned StatusBits(DWORD attributes) {
  // Windows ignores the read-only attribute of a folder (the shell sets it on folders it
  // customises): new files may still go in.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileStatus_Folder | FileStatus_Readable | FileStatus_Writable;
  if (attributes & FILE_ATTRIBUTE_READONLY) return FileStatus_File | FileStatus_Readable;
  return FileStatus_File | FileStatus_Readable | FileStatus_Writable;
}

int64_t SizeOf(const WIN32_FILE_ATTRIBUTE_DATA& data) {
  return static_cast<int64_t>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

std::string Variable(const wchar_t* name) {
  const wchar_t* value = ::_wgetenv(name);
  return value != nullptr ? NarrowOf(value) : std::string();
}

}  // namespace

unsigned StatusOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data {};
  return AttributesOf(path, data) ? StatusBits(data.dwFileAttributes) : 0;
}

FileFacts FactsOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data {};
  FileFacts facts;
  if (!AttributesOf(path, data)) return facts;
  facts.status = StatusBits(data.dwFileAttributes);
  const bool folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  // NTFS names hold no FIFOs or devices; those live in the \\.\ namespace.
  facts.regular = !folder && (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) == 0;
  if (!folder) facts.size = SizeOf(data);
  facts.modificationTime = SecondsOf(data.ftLastWriteTime);
  return facts;
}

bool IsRegularFile(const std::string& path) { return FactsOf(path).regular; }

int64_t FileSizeOf(const std::string& path) { return FactsOf(path).size; }

int64_t ModificationTimeOf(const std::string& path) { return FactsOf(path).modificationTime; }

int PermissionsOf(const std::string& path) {
  const FileFacts facts = FactsOf(path);
  if (facts.status == 0) return -1;
  const int access = (facts.status & FileStatus_Writable) ? 0666 : 0444;
  return (facts.status & FileStatus_Folder) ? access | 0111 : access;
}

bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2] {};
  const std::string* paths[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    const HANDLE handle = ::CreateFileW(WidePath(*paths[i]).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(handle, &info[i]) != 0;
    ::CloseHandle(handle);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh && info[0].nFileIndexLow == info[1].nFileIndexLow;
}

bool SetCurrentFolder(const std::string& path) { return !path.empty() && ::SetCurrentDirectoryW(WidePath(path).c_str()) != 0; }

std::string CurrentFolder() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return {};
    if (n < buffer.size()) {
      buffer.resize(n);
      return WithTrailingSeparator(NarrowOf(buffer));
    }
    buffer.resize(n);
  }
}

// "\x" starts at the current drive's root, and "C:x" at the current folder of drive C,
// which Windows keeps for each drive.
std::string AbsolutePath(const std::string& path) {
  const size_t root = RootLength(path);
  if (IsFullRoot(path.substr(0, root))) return CleanPath(path);
  const std::string current = CurrentFolder();
  if (root == 0) return CleanPath(JoinPath(current, path));
  if (root == 1) return CleanPath(current.substr(0, RootLength(current)) + path.substr(1));
  wchar_t driveFolder[MAX_PATH];
  const std::wstring drive = WideOf(path.substr(0, 2));
  const DWORD n = ::GetFullPathNameW(drive.c_str(), MAX_PATH, driveFolder, nullptr);
  const std::string base = n > 0 && n < MAX_PATH ? NarrowOf(std::wstring_view(driveFolder, n)) : path.substr(0, 2) + kSeparator;
  return CleanPath(JoinPath(base, path.substr(2)));
}

// The name the file system keeps for the opened object, links and junctions followed;
// the \\?\ prefix that the answer carries is dropped again.
std::string RealPath(const std::string& path) {
  const HANDLE handle = ::CreateFileW(WidePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  std::wstring buffer(MAX_PATH, L'\0');
  DWORD n = ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  if (n >= buffer.size()) {
    buffer.resize(n);
    n = ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  }
  const DWORD error = ::GetLastError();
  ::CloseHandle(handle);
  // Wine cannot name a path beyond about 266 characters, whatever the room it is given;
  // it exists, and its clean absolute path names it.
  if (n == 0 && error == ERROR_MORE_DATA) return AbsolutePath(path);
  if (n == 0 || n >= buffer.size()) return {};
  buffer.resize(n);
  std::string real = NarrowOf(buffer);
  if (real.starts_with("\\\\?\\UNC\\")) return "\\\\" + real.substr(8);
  if (real.starts_with("\\\\?\\")) return real.substr(4);
  return real;
}

std::string HomeFolder() { return Variable(L"USERPROFILE"); }

std::string UserStateRoot() {
  // The variable first, as POSIX honours XDG_STATE_HOME: a user (or a test) may move it.
  if (std::string local = Variable(L"LOCALAPPDATA"); IsAbsolutePath(local)) return local;
  PWSTR folder = nullptr;
  std::string root;
  if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &folder) == S_OK) root = NarrowOf(folder);
  ::CoTaskMemFree(folder);
  return root;
}

bool CreateFolder(const std::string& path) { return ::CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0 || IsFolder(path); }

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::RemoveDirectoryW(WidePath(path).c_str()) != 0; }

bool RenameReplacing(const std::string& from, const std::string& to) {
  return ::MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool SetWritable(const std::string& path, bool writable) {
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD changed = writable ? attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY) : attributes | FILE_ATTRIBUTE_READONLY;
  return ::SetFileAttributesW(wide.c_str(), changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed) != 0;
}

std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& path) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found {};
  const HANDLE search = ::FindFirstFileExW(WidePath(JoinPath(path, "*")).c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  // Only the root of an empty drive has not even "." in it.
  if (search == INVALID_HANDLE_VALUE) {
    return ::GetLastError() == ERROR_FILE_NOT_FOUND ? std::optional(entries) : std::nullopt;
  }
  do {
    const std::string name = NarrowOf(found.cFileName);
    if (name == "." || name == "..") continue;
    entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (::FindNextFileW(search, &found));
  const bool complete = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(search);
  if (!complete) return std::nullopt;
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace host
