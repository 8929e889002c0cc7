#include "host/HostPath.h"

#include <algorithm>

namespace host {

namespace {
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string ToHostSeparators(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', kSeparator);
  return out;
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && IsSeparator(path.front()); }

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty()) return std::string(name);
  while (!name.empty() && IsSeparator(name.front())) name.remove_prefix(1);
  return WithTrailingSeparator(folder) + std::string(name);
}

std::string FolderOf(std::string_view path) {
  const auto pos = path.find_last_of("/\\");
  if (pos == std::string_view::npos) return {};
  return ToHostSeparators(path.substr(0, pos + 1));
}

std::string_view NameOf(std::string_view path) {
  const auto pos = path.find_last_of("/\\");
  return pos == std::string_view::npos ? path : path.substr(pos + 1);
}

std::string WithTrailingSeparator(std::string_view path) {
  std::string out = ToHostSeparators(path);
  if (out.empty() || out.back() != kSeparator) out.push_back(kSeparator);
  return out;
}

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
    const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareNoCase(a, b) == 0; }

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
