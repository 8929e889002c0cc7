/*
 * Turns the host's strings, paths, handles, error codes and times into what Windows calls take,
 * and back. OpenBelow is the one that opens files: it builds on WideOf, reports through
 * kInvalidHandle and a Win32 error that OpenResultOf can sort, and leaves a link standing at the
 * name for IsPlainDiskFile to tell apart.
 */
#include "host/win32/Win32Calls.h"

#include "host/HostPath.h"
#include "host/WideText.h"

#include <winternl.h>

namespace host {

namespace {
// FILETIME counts 100 ns steps since 1601; the host's times are seconds since 1970.
constexpr int64_t kTicksPerSecond = 10000000;
// 134774 days of 86400 seconds.
constexpr int64_t kSecondsFrom1601To1970 = 11644473600;
}  // namespace

std::wstring WideOf(std::string_view text) {
  const std::u16string wide = ToWide(text);
  return std::wstring(wide.begin(), wide.end());
}

std::string NarrowOf(std::wstring_view text) { return ToNarrow(std::u16string(text.begin(), text.end())); }

std::wstring WidePath(const std::string& path) {
  const std::string native = ToHostSeparators(path);
  const bool raw = native.starts_with("\\\\?\\") || native.starts_with("\\\\.\\");
  // A short C:\a\b.txt passes unprefixed, while C:\a\aux.txt becomes \\?\C:\a\aux.txt; a relative
  // path never gets the prefix, which needs a full path.
  if (raw || !IsAbsolutePath(native) || (native.size() < MAX_PATH && !IsDeviceName(NameOf(native))))
    return WideOf(native);
  const std::string clean = CleanPath(native);
  // A share's long form is \\?\UNC\server\share.
  return clean.starts_with("\\\\") ? L"\\\\?\\UNC\\" + WideOf(clean.substr(2)) : L"\\\\?\\" + WideOf(clean);
}

NativeHandle Checked(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? kInvalidHandle : handle; }

OpenResult OpenResultOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return OpenResult::NotFound;
    case ERROR_ACCESS_DENIED: return OpenResult::Denied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return OpenResult::InUse;
    default: return OpenResult::Failed;
  }
}

int64_t SecondsOf(const FILETIME& time) {
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  const int64_t ticks = static_cast<int64_t>((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  return ticks / kTicksPerSecond - kSecondsFrom1601To1970;
}

FILETIME FileTimeOf(int64_t seconds) {
  const auto ticks = static_cast<uint64_t>((seconds + kSecondsFrom1601To1970) * kTicksPerSecond);
  return {static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

NativeHandle OpenBelow(NativeHandle folder, const std::string& name, ACCESS_MASK access, ULONG share,
                       ULONG disposition, ULONG options, ULONG attributes, DWORD& error) {
  std::wstring wideName = WideOf(name);
  UNICODE_STRING text;
  text.Buffer = wideName.data();
  // UNICODE_STRING lengths are in bytes, not characters, and count no terminator: abc gives 6.
  text.Length = static_cast<USHORT>(wideName.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status {};
  HANDLE handle = nullptr;
  // FILE_SYNCHRONOUS_IO_NONALERT needs SYNCHRONIZE access, so it is added whatever the caller
  // asks.
  const NTSTATUS result = ::NtCreateFile(&handle, access | SYNCHRONIZE, &object, &status, nullptr, attributes, share,
                                         disposition, options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT,
                                         nullptr, 0);
  // Negative NTSTATUS values are the warnings and errors.
  if (result < 0) {
    error = ::RtlNtStatusToDosError(result);
    return kInvalidHandle;
  }
  error = ERROR_SUCCESS;
  return handle;
}

bool IsPlainDiskFile(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info {};
  return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
         (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

}  // namespace host
