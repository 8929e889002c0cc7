#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "host/HostFile.h"
#include "host/NativeHandle.h"

// What the Windows sources of the host share: text and time conversions at the
// boundary of the W calls, and opens by name below an open folder.
namespace host {

std::wstring WideOf(std::string_view text);
std::string NarrowOf(std::wstring_view text);
// A host path as the W calls take it: backslashes, and in the \\?\ form that the W calls
// take as it stands, absolute paths that are long (it lifts the MAX_PATH limit) or end in
// a device's name (it makes aux.txt a file, as an archive may hold).
std::wstring WidePath(const std::string& path);

// INVALID_HANDLE_VALUE, as CreateFileW answers a failure, becomes kInvalidHandle.
NativeHandle Checked(HANDLE handle);
OpenResult OpenResultOf(DWORD error);

int64_t SecondsOf(const FILETIME& time);
FILETIME FileTimeOf(int64_t seconds);

// Opens name in an open folder, never through a reparse point standing at the name:
// that is opened itself, and the caller refuses it. Access, share, disposition
// (FILE_OPEN, FILE_CREATE...), options (FILE_DIRECTORY_FILE...) and attributes are
// those of NtCreateFile; on failure the Win32 error is in error.
NativeHandle OpenBelow(NativeHandle folder, const std::string& name, ACCESS_MASK access, ULONG share,
                       ULONG disposition, ULONG options, ULONG attributes, DWORD& error);
// Whether an open handle is a file on disk that is neither a folder nor a reparse point.
bool IsPlainDiskFile(HANDLE handle);

}  // namespace host
