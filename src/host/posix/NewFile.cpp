/*
 * Builds a file out of sight and puts it at its name in one step, so that nobody opening that name
 * finds it half written. CreateIn prefers an unnamed file and falls back to CreateHiddenIn where
 * the file system has none. Commit then links or renames the file into place, and Abandon drops
 * it. An empty m_hiddenName tells these two that the file is unnamed.
 */
#include "host/NewFile.h"

#include "host/HiddenName.h"
#include "host/HostPath.h"
#include "host/PathRoot.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace host {

namespace {

constexpr mode_t kNewFileMode = 0644;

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

// Errors by which open shows that O_TMPFILE is not supported. Others, such as EACCES or ENOSPC,
// are real failures and get no second try under a hidden name.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

// A file goes only when it was last written before this process started and no live
// NewFile holds its lock: a NewFile keeps one from its start to its end.
void NewFile::RemoveLeftovers(NativeHandle folder) {
  // The folder is opened anew because closedir closes the descriptor given to fdopendir, and the
  // caller's must stay open.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsHiddenName(entry->d_name)) continue;
    // A symbolic link at a hidden name fails to open and is skipped, and a FIFO cannot block the
    // sweep.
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
  Folder folder;
  if (!folder.Open(FolderOf(path))) return false;
  RemoveLeftovers(folder.Handle());
  return CreateIn(folder.Handle(), std::string(NameOf(path)));
}

bool NewFile::CreateIn(NativeHandle folder, const std::string& name) {
  Abandon();
  if (!IsPlainName(name)) return false;
  // A duplicate of its own lets the caller close its folder before Commit.
  m_folder.Adopt(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!m_folder.IsOpen()) return false;
  const int fd = ::openat(m_folder.Handle(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    // Saved first, since the closes in Abandon may change errno.
    const int error = errno;
    Abandon();
    return LacksUnnamedFiles(error) && CreateHiddenIn(folder, name);
  }
  m_name = name;
  m_file.Adopt(fd);
  ::flock(fd, LOCK_EX | LOCK_NB);
  return true;
}

bool NewFile::CreateHiddenIn(NativeHandle folder, const std::string& name) {
  Abandon();
  if (!IsPlainName(name)) return false;
  m_folder.Adopt(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
  if (!m_folder.IsOpen()) return false;
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    const std::string hidden = HiddenName(name);
    if (hidden.empty()) break;
    // O_EXCL refuses a name already taken, so no existing file is opened; only that case draws
    // another name.
    const int fd = ::openat(m_folder.Handle(), hidden.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      m_name = name;
      // From here on Abandon unlinks this name unless Commit has renamed it.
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
  // An unnamed file is reached through its /proc link, which linkat follows to the open file
  // itself.
  const std::string self = "/proc/self/fd/" + std::to_string(m_file.Handle());
  // linkat never replaces an existing name, so this direct way works only while the name is free.
  if (::linkat(AT_FDCWD, self.c_str(), m_folder.Handle(), m_name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return false;
  // Something stands at the name: link beside it, then rename over it in one step.
  for (int attempt = 0; attempt < kHiddenNameAttempts; ++attempt) {
    const std::string hidden = HiddenName(m_name);
    if (hidden.empty()) return false;
    if (::linkat(AT_FDCWD, self.c_str(), m_folder.Handle(), hidden.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    KillHereIfAsked();
    if (::renameat(m_folder.Handle(), hidden.c_str(), m_folder.Handle(), m_name.c_str()) == 0) return true;
    ::unlinkat(m_folder.Handle(), hidden.c_str(), 0);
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
    linked = ::renameat(m_folder.Handle(), m_hiddenName.c_str(), m_folder.Handle(), m_name.c_str()) == 0;
    // Cleared so that Abandon does not unlink it; after a failed rename it stays set and Abandon
    // removes the hidden file.
    if (linked) m_hiddenName.clear();
  }
  Abandon();
  return linked;
}

void NewFile::Abandon() {
  // Closing is enough to discard an unnamed file that was never linked. A hidden one needs the
  // unlink, which must come before the folder closes.
  m_file.Close();
  if (m_folder.IsOpen() && !m_hiddenName.empty()) ::unlinkat(m_folder.Handle(), m_hiddenName.c_str(), 0);
  m_folder.Close();
  m_name.clear();
  m_hiddenName.clear();
}

}  // namespace host
