/*
 * Builds path and folder helpers on the basic disk calls and the path-text functions.
 */
#include "host/FileSystem.h"

#include "host/HostPath.h"
#include "host/PathRoot.h"

#include <algorithm>

namespace host {

bool PathExists(const std::string& path) { return StatusOf(path) != 0; }

bool IsFolder(const std::string& path) { return (StatusOf(path) & FileStatus_Folder) != 0; }

std::string TypedPath(const std::string& path) {
  // "~" and "~/x" are expanded, but "~bob" stays an ordinary name.
  const bool tilde = path == "~" || (path.size() > 1 && path[0] == '~' && IsSeparator(path[1]));
  const std::string home = HomeFolder();
  if (!tilde || home.empty()) return AbsolutePath(path);
  return AbsolutePath(home + path.substr(1));
}

std::string PathFrom(const std::string& folder, const std::string& path) {
  const std::string native = ToHostSeparators(path);
  const size_t root = RootLength(native);
  if (IsFullRoot(native.substr(0, root))) return native;
  const std::string base = WithTrailingSeparator(folder);
  if (root == 0) return base + native;
  // On Windows, folder C:\work and path \x give C:\x.
  if (root == 1) return base.substr(0, RootLength(base)) + native.substr(1);
  // With folder D:\work, "D:x" gives D:\work\x; on another drive it goes to AbsolutePath.
  if (SamePathText(native.substr(0, root), base.substr(0, root))) return base + native.substr(root);
  return AbsolutePath(native);
}

std::vector<FolderEntry> ListFolder(const std::string& path) { return ReadFolder(path).value_or(std::vector<FolderEntry>()); }

bool CreateFolders(const std::string& path) {
  const std::string clean = CleanPath(path);
  // The root itself is never made.
  const size_t root = std::max<size_t>(RootLength(clean), 1);
  // For "/a/b/c" this makes /a and /a/b, and the call after the loop makes the last. The walk
  // stops at the first false, so it needs CreateFolder to return true for a folder that already
  // exists.
  for (size_t at = clean.find(kSeparator, root); at != std::string::npos; at = clean.find(kSeparator, at + 1)) {
    if (!CreateFolder(clean.substr(0, at))) return false;
  }
  return CreateFolder(clean);
}

}  // namespace host
