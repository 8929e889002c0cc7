#include "host/PathRoot.h"

#include "host/HostPath.h"
#include "host/WideText.h"

#include <windows.h>

namespace host {

namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Length up to and including the separator after `parts` more names from `at`, or the
// whole path when it ends first.
size_t AfterNames(std::string_view path, size_t at, int parts) {
  for (; parts > 0; --parts) {
    while (at < path.size() && !IsSeparator(path[at])) ++at;
    if (at < path.size()) ++at;
  }
  return at;
}

size_t DriveRootLength(std::string_view path, size_t at) {
  if (path.size() < at + 2 || !IsDriveLetter(path[at]) || path[at + 1] != ':') return 0;
  return path.size() > at + 2 && IsSeparator(path[at + 2]) ? at + 3 : at + 2;
}

}  // namespace

size_t RootLength(std::string_view path) {
  const bool twoSeparators = path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
  if (twoSeparators && path.size() >= 4 && (path[2] == '?' || path[2] == '.') && IsSeparator(path[3])) {
    // \\?\ and \\.\ paths go to the file system as they are: a drive, UNC\server\share
    // or a volume name.
    if (const size_t drive = DriveRootLength(path, 4)) return drive;
    if (path.size() >= 8 && EqualsNoCase(path.substr(4, 3), "UNC") && IsSeparator(path[7])) return AfterNames(path, 8, 2);
    return AfterNames(path, 4, 1);
  }
  if (twoSeparators) return AfterNames(path, 2, 2);
  if (const size_t drive = DriveRootLength(path, 0)) return drive;
  return !path.empty() && IsSeparator(path.front()) ? 1 : 0;
}

bool IsFullRoot(std::string_view root) {
  if (root.size() < 2) return false;
  return IsSeparator(root[0]) ? IsSeparator(root[1]) : IsSeparator(root.back());
}

bool SamePathText(std::string_view a, std::string_view b) {
  const std::u16string wideA = ToWide(a);
  const std::u16string wideB = ToWide(b);
  return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(wideA.data()), static_cast<int>(wideA.size()),
                                reinterpret_cast<const wchar_t*>(wideB.data()), static_cast<int>(wideB.size()),
                                TRUE) == CSTR_EQUAL;
}

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

}  // namespace host
