#include "host/NewFile.h"

#include "host/HostPath.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>
#include <utility>

namespace host {

namespace {

constexpr mode_t kNewFileMode = 0644;
// Attempts at a free hidden name before giving up; a clash is already unlikely.
constexpr int kNameAttempts = 64;
// Enough of the target's name to tell what a hidden file was for.
constexpr size_t kNameHint = 64;
// Hidden names end in this and 16 random hexadecimal digits, and nothing else does.
constexpr std::string_view kHiddenMark = ".pw-new-";
constexpr size_t kHiddenDigits = 16;

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find(kSeparator) == std::string::npos;
}

// ".NAME.pw-new-" followed by 16 random hexadecimal digits.
std::string HiddenName(const std::string& name) {
  unsigned char bytes[kHiddenDigits / 2] = {};
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
  std::string hidden(1, '.');
  hidden.append(name, 0, kNameHint).append(kHiddenMark);
  for (const unsigned char byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hidden += digits;
  }
  return hidden;
}

bool IsHiddenName(std::string_view name) {
  if (name.size() < 1 + kHiddenMark.size() + kHiddenDigits || name.front() != '.') return false;
  const std::string_view digits = name.substr(name.size() - kHiddenDigits);
  return name.substr(name.size() - kHiddenDigits - kHiddenMark.size(), kHiddenMark.size()) == kHiddenMark &&
         digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// When this process started, near enough: file times before it belong to earlier runs.
const struct timespec s_processStart = [] {
  struct timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}();

bool Before(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// The kill test's stop between linking the hidden name and renaming it into place.
void KillHereIfAsked() {
  if (std::getenv("PARCELWRIGHT_KILL_BEFORE_RENAME") != nullptr) ::raise(SIGKILL);
}

bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

// A file goes only when it was last written before this process started and no live
// NewFile holds its lock: a NewFile keeps one from its start to its end.
void NewFile::RemoveLeftovers(int folder) {
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsHiddenName(entry->d_name)) continue;
    const int fd = ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && Before(info.st_mtim, s_processStart) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlinkat(folder, entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

bool NewFile::Create(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  RemoveLeftovers(fd);
  const bool created = CreateIn(fd, std::string(NameOf(path)));
  ::close(fd);
  return created;
}

bool NewFile::CreateIn(int folder, const std::string& name) {
  Abandon();
  if (!IsPlainName(name)) return false;
  m_folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (m_folder < 0) return false;
  const int fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    const int error = errno;
    Abandon();
    return LacksUnnamedFiles(error) && CreateHiddenIn(folder, name);
  }
  m_name = name;
  m_file.Adopt(fd);
  ::flock(fd, LOCK_EX | LOCK_NB);
  return true;
}

bool NewFile::CreateHiddenIn(int folder, const std::string& name) {
  Abandon();
  if (!IsPlainName(name)) return false;
  m_folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (m_folder < 0) return false;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string hidden = HiddenName(name);
    if (hidden.empty()) break;
    const int fd = ::openat(m_folder, hidden.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      m_name = name;
      m_hiddenName = hidden;
      m_file.Adopt(fd);
      ::flock(fd, LOCK_EX | LOCK_NB);
      return true;
    }
    if (errno != EEXIST) break;
  }
  Abandon();
  return false;
}

bool NewFile::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(m_file.Descriptor());
  if (::linkat(AT_FDCWD, self.c_str(), m_folder, m_name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return false;
  // Something stands at the name: link beside it, then rename over it in one step.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string hidden = HiddenName(m_name);
    if (hidden.empty()) return false;
    if (::linkat(AT_FDCWD, self.c_str(), m_folder, hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    KillHereIfAsked();
    if (::renameat(m_folder, hidden.c_str(), m_folder, m_name.c_str()) == 0) return true;
    ::unlinkat(m_folder, hidden.c_str(), 0);
    return false;
  }
  return false;
}

bool NewFile::Commit() {
  if (!m_file.IsOpen()) return false;
  bool linked = false;
  if (m_hiddenName.empty()) {
    linked = LinkUnnamed();
  } else {
    KillHereIfAsked();
    linked = ::renameat(m_folder, m_hiddenName.c_str(), m_folder, m_name.c_str()) == 0;
    if (linked) m_hiddenName.clear();
  }
  Abandon();
  return linked;
}

void NewFile::Abandon() {
  m_file.Close();
  if (m_folder >= 0) {
    if (!m_hiddenName.empty()) ::unlinkat(m_folder, m_hiddenName.c_str(), 0);
    ::close(std::exchange(m_folder, -1));
  }
  m_name.clear();
  m_hiddenName.clear();
}

}  // namespace host
