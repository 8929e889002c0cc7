/*
 * Works on path and name text alone, without looking at the disk. Both slash kinds are read as
 * separators, and rebuilt paths use the host's own. RootLength splits off the root before the rest
 * is cut into parts, and the containment test compares paths that CleanPath has already
 * normalised. Case is folded for ASCII letters only in the functions defined here.
 */
#include "host/HostPath.h"

#include "host/PathRoot.h"

#include <algorithm>
#include <vector>

namespace host {

namespace {
// Bytes outside A to Z pass unchanged, so UTF-8 sequences stay intact.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string ToHostSeparators(std::string_view path) {
  std::string out(path);
  std::replace_if(out.begin(), out.end(), IsSeparator, kSeparator);
  return out;
}

bool IsAbsolutePath(std::string_view path) { return IsFullRoot(path.substr(0, RootLength(path))); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  // An empty folder adds no separator, which would turn a relative name into a rooted one.
  if (folder.empty()) return std::string(name);
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  // A drive-relative "C:" goes on without a separator, which would make it absolute.
  if (RootLength(folder) == folder.size() && !IsFullRoot(folder) && !IsSeparator(folder.back())) return std::string(folder) + std::string(name);
  return WithTrailingSeparator(folder) + std::string(name);
}

namespace {
// Where the name after the folder part starts: after the last separator or the root.
size_t NameStart(std::string_view path) {
  const auto pos = path.find_last_of("/\\");
  // In "a/b" the separator decides; in a drive-relative "C:x" there is none, so the root length
  // does.
  return std::max(pos == std::string_view::npos ? size_t{0} : pos + 1, RootLength(path));
}
}  // namespace

std::string FolderOf(std::string_view path) { return ToHostSeparators(path.substr(0, NameStart(path))); }

std::string_view NameOf(std::string_view path) { return path.substr(NameStart(path)); }

std::string WithTrailingSeparator(std::string_view path) {
  std::string out = ToHostSeparators(path);
  // An empty path becomes a lone separator.
  if (out.empty() || out.back() != kSeparator) out.push_back(kSeparator);
  return out;
}

std::string CleanPath(std::string_view path) {
  const std::string root = ToHostSeparators(path.substr(0, RootLength(path)));
  // Above a root that ends in a separator there is nothing to climb to.
  const bool atTop = !root.empty() && IsSeparator(root.back());
  path.remove_prefix(root.size());
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The bound includes the size itself so that the text after the last separator is handled; end +
  // 1 then passes it and ends the loop.
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." cancels only a named part before it: "a/../../b" becomes "../b". Directly under a
    // root such as "/" it is dropped, so "/../a" becomes "/a".
    if (part == ".." && !parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (part != ".." || !atTop) {
      parts.push_back(part);
    }
  }
  std::string clean = root;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) clean += kSeparator;
    clean += parts[i];
  }
  if (clean.empty()) return ".";
  // "a/./b/../c/" ends as "a/c/". Without parts nothing is added, since a root brings its own
  // separator and "a/.." has already returned ".".
  if (!parts.empty() && !path.empty() && IsSeparator(path.back())) clean += kSeparator;
  return clean;
}

bool HasDotComponent(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view part = path.substr(start, end - start);
    // Whole parts are compared, so "a/../b" is found and "a..b" is not.
    if (part == "." || part == "..") return true;
    start = end + 1;
  }
  return false;
}

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  const std::string cleanFolder = WithTrailingSeparator(CleanPath(folder));
  const std::string cleanPath = WithTrailingSeparator(CleanPath(path));
  const std::string here = {'.', kSeparator};
  // CleanPath drops "." parts, so the current folder shares no leading text with "a/b". A relative
  // path counts as inside unless it is the folder itself or starts by climbing out.
  if (cleanFolder == here) return cleanPath != here && RootLength(cleanPath) == 0 && !cleanPath.starts_with("." + here);
  // The part of the path with as many separators as the folder has, compared as a whole:
  // without case, the two may differ in length.
  size_t end = 0;
  // Folder "/a/b/" has three separators, so "/a/bc/x/" is cut to "/a/bc/" and does not match.
  for (const char c : cleanFolder) {
    if (c != kSeparator) continue;
    end = cleanPath.find(kSeparator, end);
    if (end == std::string::npos) return false;
    ++end;
  }
  // With nothing left after the matched part, the path is the folder itself, which is not inside.
  return end < cleanPath.size() && SamePathText(std::string_view(cleanPath).substr(0, end), cleanFolder);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 up sort after ASCII even where char is signed.
    const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one text is the start of the other, the shorter sorts first.
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool HasControlCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    // U+0080 to U+009F are 0xC2 0x80 to 0xC2 0x9F in UTF-8.
    if (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return true;
  }
  return false;
}

bool HasControlCharacter(std::u16string_view text) {
  // In UTF-16 these characters are single units, so no look at the next unit is needed.
  return std::any_of(text.begin(), text.end(), [](char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); });
}

// Lowering ASCII keeps the length, so texts of different sizes cannot be equal.
bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool IsDeviceName(std::string_view name) {
  // Only the text before the first dot counts, without its trailing spaces: "nul.txt" and "con
  // .log" are both device names.
  std::string base = ToUpperAscii(name.substr(0, name.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  // COM1 to COM9 and LPT1 to LPT9 match; "COM0" and "COM10" do not.
  return base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) && base[3] >= '1' && base[3] <= '9';
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
  return out;
}

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
  return out;
}

}  // namespace host
