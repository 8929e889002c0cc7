/*
 * Finds a readable reason for a failed file operation by trying the path again, from the plainest
 * cause to the least visible one.
 */
#include "PathProblem.h"

#include <cerrno>

#include "host/FileSystem.h"
#include "host/HostFile.h"
#include "host/HostPath.h"
#include "host/NewFile.h"

std::string ReadProblem(const std::string& path) {
  if (host::IsFolder(path)) return "a folder, not a file";
  host::File file;
  switch (file.Open(path, host::Disposition::ReadExisting)) {
    case host::OpenResult::NotFound:
      return "no such file";
    case host::OpenResult::Denied:
      return "permission denied";
    case host::OpenResult::NotRegular:
      return "not a regular file";
    default:
      return {};
  }
}

std::string WriteProblem(const std::string& path) {
  const std::string absolute = host::AbsolutePath(path);
  std::string folder = host::FolderOf(absolute);
  // Drops the trailing separator for the messages, but keeps a lone "/" for the root.
  if (folder.size() > 1) folder.pop_back();
  if (!host::PathExists(folder)) return "the folder " + folder + " does not exist";
  if (!host::IsFolder(folder)) return folder + " is not a folder";
  if (host::IsFolder(absolute)) return "a folder is in the way";
  // Whether the folder takes a new file is known only by trying; the unnamed probe
  // leaves nothing behind.
  host::NewFile probe;
  if (probe.Create(absolute)) return {};
  // errno still belongs to the failed Create, so no other call may come between; other errors give
  // an empty text.
  return errno == EACCES || errno == EPERM ? "permission denied" : std::string();
}
