/*
 * Builds a file out of sight in the target's folder and gives it its name in one step, so a reader
 * of that name sees the old contents or the whole new ones. CreateIn opens a file without a name,
 * falling back to a hidden one; the caller fills it, then Commit puts it in place. An empty
 * m_hiddenName is what tells Commit and Abandon that the open file has no name.
 */
#include "host/NewFile.h"

#include "host/HostPath.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <utility>

namespace host {

namespace {

constexpr mode_t kNewFileMode = 0644;
// Attempts at a free hidden name before giving up; a clash is already unlikely.
constexpr int kNameAttempts = 64;
// Enough of the target's name to tell what a hidden file was for.
constexpr size_t kNameHint = 64;

bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find(kSeparator) == std::string::npos;
}

// ".NAME." followed by 16 random hexadecimal digits.
std::string HiddenName(const std::string& name) {
  unsigned char bytes[8] = {};
  // A short or failed read gives an empty name, which the callers treat as failure rather than use
  // a predictable one.
  if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return {};
  std::string hidden(1, '.');
  // At most 64 bytes of the name are taken, so the result has at most 1 + 64 + 1 + 16 = 82 bytes,
  // well within the usual limit of 255.
  hidden.append(name, 0, kNameHint).push_back('.');
  for (const unsigned char byte : bytes) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02x", byte);
    hidden += digits;
  }
  return hidden;
}

// The errors that mean O_TMPFILE itself is not supported; kernels that do not know the flag answer
// EISDIR. Others, such as EACCES, would stop a hidden file too.
bool LacksUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

bool NewFile::Create(const std::string& path) {
  const std::string folder = FolderOf(path);
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool created = CreateIn(fd, std::string(NameOf(path)));
  ::close(fd);
  return created;
}

bool NewFile::CreateIn(int folder, const std::string& name) {
  Abandon();
  if (!IsPlainName(name)) return false;
  // A duplicate of its own, so the caller may close its folder before Commit.
  m_folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
  if (m_folder < 0) return false;
  const int fd = ::openat(m_folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, kNewFileMode);
  if (fd < 0) {
    // Saved first, as the calls in Abandon may change errno.
    const int error = errno;
    Abandon();
    return LacksUnnamedFiles(error) && CreateHiddenIn(folder, name);
  }
  m_name = name;
  m_file.Adopt(fd);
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
    // O_EXCL makes a taken name fail with EEXIST, even when a dangling link stands there, so
    // nothing existing is opened.
    const int fd = ::openat(m_folder, hidden.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_RDWR | O_CLOEXEC, kNewFileMode);
    if (fd >= 0) {
      m_name = name;
      m_hiddenName = hidden;
      m_file.Adopt(fd);
      return true;
    }
    if (errno != EEXIST) break;
  }
  Abandon();
  return false;
}

bool NewFile::LinkUnnamed() {
  const std::string self = "/proc/self/fd/" + std::to_string(m_file.Descriptor());
  // AT_SYMLINK_FOLLOW goes through the /proc entry to the open file; without it the link would be
  // made to the entry itself. linkat never replaces a name, hence the detour below.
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
  } else if (::renameat(m_folder, m_hiddenName.c_str(), m_folder, m_name.c_str()) == 0) {
    linked = true;
    // The hidden name is gone after the rename, so Abandon must not try to remove it.
    m_hiddenName.clear();
  }
  // Runs after a failure too: the contents are dropped, and another Commit needs a new Create.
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
