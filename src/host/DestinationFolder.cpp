#include "host/DestinationFolder.h"

#include "host/HostPath.h"
#include "host/NewFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace host {

namespace {

constexpr mode_t kFolderMode = 0755;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The names of a relative path with "." and ".." resolved; false when it is absolute
// or climbs out.
bool SplitBelow(const std::string& relative, std::vector<std::string>& parts) {
  parts.clear();
  if (IsAbsolutePath(relative)) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    size_t end = relative.find(kSeparator, start);
    if (end == std::string::npos) end = relative.size();
    const std::string part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..") {
      parts.push_back(part);
    } else if (parts.empty()) {
      return false;
    } else {
      parts.pop_back();
    }
  }
  return true;
}

// A folder below `at`, never through a link; made first when missing and create is set.
int OpenSubfolder(int at, const std::string& name, bool create) {
  int fd = ::openat(at, name.c_str(), kFolderFlags);
  if (fd < 0 && errno == ENOENT && create) {
    if (::mkdirat(at, name.c_str(), kFolderMode) != 0 && errno != EEXIST) return -1;
    fd = ::openat(at, name.c_str(), kFolderFlags);
  }
  return fd;
}

}  // namespace

bool DestinationFolder::Open(const std::string& path) {
  Close();
  m_fd = ::open(path.empty() ? "." : path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return m_fd >= 0;
}

void DestinationFolder::Close() {
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

int DestinationFolder::OpenFolder(const std::vector<std::string>& parts, bool create) const {
  if (m_fd < 0) return -1;
  int current = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
  for (const std::string& part : parts) {
    if (current < 0) break;
    const int next = OpenSubfolder(current, part, create);
    const int error = errno;
    ::close(current);
    errno = error;
    current = next;
  }
  return current;
}

bool DestinationFolder::CreateFolders(const std::string& relative) {
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts)) return false;
  const int fd = OpenFolder(parts, true);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool DestinationFolder::CreateFile(const std::string& relative, NewFile& file) const {
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts) || parts.empty()) return false;
  const std::string name = parts.back();
  parts.pop_back();
  const int folder = OpenFolder(parts, true);
  if (folder < 0) return false;
  const bool created = file.CreateIn(folder, name);
  ::close(folder);
  return created;
}

OpenResult DestinationFolder::OpenFile(const std::string& relative, File& file) const {
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts) || parts.empty()) return OpenResult::Failed;
  const std::string name = parts.back();
  parts.pop_back();
  const int folder = OpenFolder(parts, false);
  if (folder < 0) return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  const int error = errno;
  ::close(folder);
  if (fd < 0) return error == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
  struct stat info {};
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0 ||
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    ::close(fd);
    return OpenResult::Failed;
  }
  file.Adopt(fd);
  return OpenResult::Ok;
}

}  // namespace host
