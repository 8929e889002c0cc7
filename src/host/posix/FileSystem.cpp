/*
 * Answers questions about files and folders and changes them through POSIX calls, each function
 * taking a path and keeping no state between calls. Failures come back as values (0, -1, false, an
 * empty string or no list) rather than exceptions. The queries use stat, so a link is described by
 * what it leads to and a dangling one counts as missing.
 */
#include "host/FileSystem.h"

#include "host/HostPath.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace host {

namespace {

unsigned StatusBits(const struct stat& info) {
  const unsigned kind = S_ISDIR(info.st_mode) ? FileStatus_Folder : FileStatus_File;
  // Taken from the owner's write bit alone, not from what this process may do; a file that exists
  // is always reported readable.
  const unsigned access = (info.st_mode & S_IWUSR) ? (FileStatus_Readable | FileStatus_Writable) : FileStatus_Readable;
  return kind | access;
}

}  // namespace

unsigned StatusOf(const std::string& path) {
  struct stat info {};
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return 0;
  return StatusBits(info);
}

FileFacts FactsOf(const std::string& path) {
  struct stat info {};
  FileFacts facts;
  if (path.empty() || ::stat(path.c_str(), &info) != 0) return facts;
  facts.status = StatusBits(info);
  facts.regular = S_ISREG(info.st_mode);
  // A folder keeps the default size, as its st_size says nothing about its contents.
  if (!S_ISDIR(info.st_mode)) facts.size = static_cast<int64_t>(info.st_size);
  facts.modificationTime = static_cast<int64_t>(info.st_mtime);
  return facts;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int64_t FileSizeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

int64_t ModificationTimeOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int64_t>(info.st_mtime);
}

int PermissionsOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return -1;
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
  return static_cast<int>(info.st_mode & 07777);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  // Inode numbers repeat across file systems, so the device must match as well. Two hard links to
  // one file are the same; a path that cannot be examined equals nothing, itself included.
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool SetCurrentFolder(const std::string& path) { return !path.empty() && ::chdir(path.c_str()) == 0; }

std::string CurrentFolder() {
  std::string buffer(4096, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  // Cuts the buffer at the terminator getcwd wrote. A folder path that does not fit in the 4096
  // bytes has already given an empty answer.
  buffer.resize(buffer.find('\0'));
  return WithTrailingSeparator(buffer);
}

// Works on the text alone: links stay as they are and the path need not exist, unlike with
// RealPath.
std::string AbsolutePath(const std::string& path) {
  if (IsAbsolutePath(path)) return CleanPath(path);
  return CleanPath(JoinPath(CurrentFolder(), path));
}

std::string RealPath(const std::string& path) {
  // Given null, realpath allocates the result, which must be freed here.
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return {};
  std::string out(real);
  std::free(real);
  return out;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  return home != nullptr ? home : "";
}

std::string UserStateRoot() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // A relative value is ignored, as it would move with the current folder; the same holds for HOME
  // below.
  if (state != nullptr && IsAbsolutePath(state)) return state;
  const std::string home = HomeFolder();
  return IsAbsolutePath(home) ? JoinPath(home, ".local/state") : std::string();
}

// A folder that already exists counts as success. Parents are not created.
bool CreateFolder(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0 || IsFolder(path); }

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool RenameReplacing(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool SetWritable(const std::string& path, bool writable) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return false;
  // Clearing takes the write bit from everyone, setting gives it to the owner only: 0664 becomes
  // 0444, and then 0644.
  const mode_t mode = writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
  return ::chmod(path.c_str(), mode & 07777) == 0;
}

std::optional<std::vector<FolderEntry>> ReadFolder(const std::string& path) {
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) return std::nullopt;
  std::vector<FolderEntry> entries;
  // readdir answers null at the end and on an error, which only errno tells apart.
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({name, IsFolder(JoinPath(path, name))});
    // The calls in the loop body may set errno, which would make the normal end look like an
    // error.
    errno = 0;
  }
  // Read before closedir, which may change errno.
  const bool complete = errno == 0;
  ::closedir(dir);
  // A partial list is never returned as if it were the whole folder.
  if (!complete) return std::nullopt;
  // readdir gives no particular order; sorting by bytes makes the result repeatable, with "B"
  // before "a".
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace host
