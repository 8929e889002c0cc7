/*
 * Path rules for POSIX: the root is one leading separator, paths compare byte for byte, and a
 * plain name is a single component.
 */
#include "host/PathRoot.h"

#include "host/HostPath.h"

namespace host {

size_t RootLength(std::string_view path) { return !path.empty() && IsSeparator(path.front()) ? 1 : 0; }

bool IsFullRoot(std::string_view root) { return !root.empty(); }

bool SamePathText(std::string_view a, std::string_view b) { return a == b; }

bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find(kSeparator) == std::string_view::npos;
}

}  // namespace host
