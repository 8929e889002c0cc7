/*
 * Splits a path at either separator and joins its components again with host::kSeparator, refusing
 * a path with dot components rather than resolving them.
 */
#include "project/ProjectPath.h"

#include "host/HostPath.h"

namespace projectpath {

std::string CleanPath(std::string_view path) {
  if (!host::IsAbsolutePath(path) || (path.size() > 1 && host::IsSeparator(path[1]))) return {};
  std::string clean;
  size_t start = 0;
  while (start < path.size()) {
    const size_t end = std::min(path.find_first_of("/\\", start), path.size());
    const std::string_view component = path.substr(start, end - start);
    if (component == "." || component == "..") return {};
    if (!component.empty()) (clean += host::kSeparator) += component;
    start = end + 1;
  }
  // Keeps one trailing separator if the path had any, and gives the bare root, which has no
  // components, its own.
  if (clean.empty() || host::IsSeparator(path.back())) clean += host::kSeparator;
  return clean;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && host::EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace projectpath
