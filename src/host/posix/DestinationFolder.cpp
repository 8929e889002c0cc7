/*
 * Works below an open destination folder by descriptor and single name. OpenFile resolves the
 * relative path by text, reaches the parent through OpenFolder without creating anything, and
 * opens the last name there.
 */
#include "host/DestinationFolder.h"

#include "host/HostPath.h"
#include "host/NewFile.h"
#include "host/RelativeParts.h"
#include "host/posix/OpenRegular.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace host {

namespace {

constexpr mode_t kFolderMode = 0755;
// With O_NOFOLLOW a link standing where the folder should be makes the open fail.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

NativeHandle DestinationFolder::OpenSubfolder(NativeHandle at, const std::string& name, bool create) {
  int fd = ::openat(at, name.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT && create) {
    // EEXIST means something took the name since the first open; the second open decides whether
    // it is a folder.
    if (::mkdirat(at, name.c_str(), kFolderMode) != 0 && errno != EEXIST) return -1;
    fd = ::openat(at, name.c_str(), kFolderFlags);
  }
  return fd;
}

OpenResult DestinationFolder::OpenFile(const std::string& relative, File& file) const {
  std::vector<std::string> parts;
  // A path such as "a/.." resolves to no name at all and cannot be a file.
  if (!SplitBelow(relative, parts) || parts.empty()) return OpenResult::Failed;
  const std::string name = parts.back();
  parts.pop_back();
  const NativeHandle folder = OpenFolder(parts, false);
  if (folder == kInvalidHandle) return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
  return OpenRegularAt(folder, name, O_NOFOLLOW, file);
}

}  // namespace host
