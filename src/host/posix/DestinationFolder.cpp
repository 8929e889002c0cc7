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
  if (m_fd >= 0) NewFile::RemoveLeftovers(m_fd);
  return m_fd >= 0;
}

void DestinationFolder::Close() {
  DropChain(0);
  if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
}

void DestinationFolder::DropChain(size_t kept) const {
  while (m_chain.size() > kept) {
    ::close(m_chain.back().second);
    m_chain.pop_back();
  }
}

int DestinationFolder::OpenFolder(const std::vector<std::string>& parts, bool create) const {
  if (m_fd < 0) return -1;
  size_t kept = 0;
  while (kept < m_chain.size() && kept < parts.size() && m_chain[kept].first == parts[kept]) ++kept;
  DropChain(kept);
  for (size_t i = kept; i < parts.size(); ++i) {
    const int next = OpenSubfolder(i == 0 ? m_fd : m_chain[i - 1].second, parts[i], create);
    if (next < 0) return -1;
    if (create) NewFile::RemoveLeftovers(next);
    m_chain.emplace_back(parts[i], next);
  }
  return parts.empty() ? m_fd : m_chain.back().second;
}

bool DestinationFolder::CreateFolders(const std::string& relative) {
  std::vector<std::string> parts;
  return SplitBelow(relative, parts) && OpenFolder(parts, true) >= 0;
}

bool DestinationFolder::CreateFile(const std::string& relative, NewFile& file) const {
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts) || parts.empty()) return false;
  const std::string name = parts.back();
  parts.pop_back();
  const int folder = OpenFolder(parts, true);
  return folder >= 0 && file.CreateIn(folder, name);
}

OpenResult DestinationFolder::OpenFile(const std::string& relative, File& file) const {
  std::vector<std::string> parts;
  if (!SplitBelow(relative, parts) || parts.empty()) return OpenResult::Failed;
  const std::string name = parts.back();
  parts.pop_back();
  const int folder = OpenFolder(parts, false);
  if (folder < 0) return errno == ENOENT ? OpenResult::NotFound : OpenResult::Failed;
  return OpenRegularAt(folder, name, O_NOFOLLOW, file);
}

}  // namespace host
