#include "host/FileSystem.h"

#include "host/HostPath.h"
#include "host/PathRoot.h"

#include <algorithm>

namespace host {

bool PathExists(const std::string& path) { return StatusOf(path) != 0; }

bool IsFolder(const std::string& path) { return (StatusOf(path) & FileStatus_Folder) != 0; }

std::string TypedPath(const std::string& path) {
  const bool tilde = path == "~" || (path.size() > 1 && path[0] == '~' && IsSeparator(path[1]));
  const std::string home = HomeFolder();
  if (!tilde || home.empty()) return AbsolutePath(path);
  return AbsolutePath(home + path.substr(1));
}

bool CreateFolders(const std::string& path) {
  const std::string clean = CleanPath(path);
  // The root itself is never made.
  const size_t root = std::max<size_t>(RootLength(clean), 1);
  for (size_t at = clean.find(kSeparator, root); at != std::string::npos; at = clean.find(kSeparator, at + 1)) {
    if (!CreateFolder(clean.substr(0, at))) return false;
  }
  return CreateFolder(clean);
}

}  // namespace host
