/*
 * Turns a relative path into the names it leads through, resolving it by text alone without asking
 * the file system. On failure parts may still hold the names gathered so far.
 */
#include "host/RelativeParts.h"

#include "host/HostPath.h"
#include "host/PathRoot.h"

namespace host {

bool SplitBelow(std::string_view relative, std::vector<std::string>& parts) {
  parts.clear();
  if (RootLength(relative) > 0) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find_first_of(std::string{kSeparator, '/'}, start);
    if (end == std::string_view::npos) end = relative.size();
    const std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // In "a/../../b" the first ".." takes away "a" and the second finds nothing left, so the
      // path would climb out.
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (IsPlainName(part)) {
      parts.emplace_back(part);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace host
