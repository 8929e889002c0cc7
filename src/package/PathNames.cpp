/*
 * Text rules for package paths, worked out on the characters alone without looking at the disk.
 * IsValidPathName judges spelling, while StaysInside and RecordPath split a path at either
 * separator and resolve "." and ".." by name. JoinPathName and RecordPath build package paths with
 * backslashes, which ToHostPath turns into what the host opens.
 */
#include "package/PathNames.h"

#include "host/HostPath.h"
#include "host/WideText.h"

#include <algorithm>
#include <vector>

namespace PackerInternalInfo {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// Separators of the dot scan: a dot or a backslash.
bool IsDotScanSeparator(char16_t c) { return c == u'.' || c == u'\\'; }

bool Contains(std::u16string_view text, std::u16string_view part) {
  return text.find(part) != std::u16string_view::npos;
}

// Looks only at the colon; whether a letter stands before it is IsValidPathName's concern.
bool HasDrive(std::u16string_view path) { return path.size() > 1 && path[1] == u':'; }

}  // namespace

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

bool IsValidPathName(std::u16string_view original) {
  if (original.empty()) return true;
  std::u16string path(original);
  std::replace(path.begin(), path.end(), u'/', u'\\');

  if (path.find_first_of(u"/?\"<>|*") != std::u16string::npos) return false;
  if (Contains(path, u"...") || Contains(path, u"\\\\\\") || Contains(path, u" \\") || Contains(path, u"\\ ")) {
    return false;
  }

  if (HasDrive(path)) {
    if (!IsAsciiLetter(path[0])) return false;
    // "C:" and "C:\games" pass, "C:games" does not.
    if (path.size() > 2 && path[2] != u'\\') return false;
  }
  if (path.size() > 2) {
    // Starting at index 2 skips a drive's colon and the two leading backslashes of
    // "\\server\share", which are allowed there.
    const std::u16string_view rest = std::u16string_view(path).substr(2);
    if (Contains(rest, u":") || Contains(rest, u"\\\\")) return false;
  }

  // The first dot without a dot or backslash on both sides settles the answer. "v1.2" passes,
  // since its dot has neither; "a\.b" fails, having one only before it; in "a\..\b" both dots are
  // enclosed, so the scan runs out and the path passes.
  for (size_t i = path.find(u'.'); i != std::u16string::npos; i = path.find(u'.', i + 1)) {
    const bool first = i == 0;
    const bool last = i + 1 == path.size();
    if (first) return !last && IsDotScanSeparator(path[i + 1]);
    if (last) return IsDotScanSeparator(path[i - 1]);
    const bool before = IsDotScanSeparator(path[i - 1]);
    const bool after = IsDotScanSeparator(path[i + 1]);
    if (!before && !after) return true;
    if (before != after) return false;
  }
  return true;
}

bool AnyControlCharacter(std::initializer_list<std::u16string_view> texts) {
  return std::any_of(texts.begin(), texts.end(),
                     [](std::u16string_view text) { return host::HasControlCharacter(text); });
}

bool IsPlainFileName(std::u16string_view name) {
  if (name.empty() || name == u"." || name == u".." || host::HasControlCharacter(name)) return false;
  return std::none_of(name.begin(), name.end(), IsPathSeparator);
}

// Depth is tested at each "..", not at the end: "a\..\b" goes 1, 0, 1 and passes, while "..\a"
// drops to -1 at once and fails although it would end at 0.
bool StaysInside(std::u16string_view path) {
  if (!path.empty() && IsPathSeparator(path.front())) return false;
  if (HasDrive(path)) return false;
  int depth = 0;
  while (!path.empty()) {
    const auto end = std::find_if(path.begin(), path.end(), IsPathSeparator);
    const std::u16string_view part = path.substr(0, static_cast<size_t>(end - path.begin()));
    // The last part has no separator behind it, so the minimum keeps remove_prefix within the
    // text.
    path.remove_prefix(std::min(path.size(), part.size() + 1));
    if (part == u"..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != u".") {
      ++depth;
    }
  }
  return true;
}

std::u16string RecordPath(std::u16string_view folder, std::u16string_view name) {
  std::vector<std::u16string_view> parts;
  while (!folder.empty()) {
    const auto end = std::find_if(folder.begin(), folder.end(), IsPathSeparator);
    const std::u16string_view part = folder.substr(0, static_cast<size_t>(end - folder.begin()));
    folder.remove_prefix(std::min(folder.size(), part.size() + 1));
    // A ".." with nothing left to cancel is kept as a part. Folder "a\.\b/..\c" with name "x"
    // gives "a\c\x", but "..\a" stays "..\a\x".
    if (part == u".." && !parts.empty() && parts.back() != u"..") {
      parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
  }
  std::u16string path;
  for (const std::u16string_view part : parts) path.append(part).push_back(u'\\');
  return path.append(name);
}

std::u16string JoinPathName(std::u16string_view folder, std::u16string_view name) {
  std::u16string joined(folder);
  // An empty folder gets no backslash, which would turn the name into a rooted path.
  if (!joined.empty() && !IsPathSeparator(joined.back())) joined.push_back(u'\\');
  joined.append(name);
  return joined;
}

std::string ToHostPath(std::u16string_view path) { return host::ToHostSeparators(host::ToNarrow(path)); }

}  // namespace PackerInternalInfo
