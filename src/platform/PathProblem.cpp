/*
 * Turns a failed file operation into a short reason for the user. ReadProblem and WriteProblem
 * examine the path again and try to open or create a file there, so they tell its state now, not
 * at the time of the failure; ErrnoProblem translates a saved error code instead. WithCause joins
 * such a reason to a message.
 */
#include "platform/PathProblem.h"

#include <cctype>
#include <cerrno>
#include <cstring>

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
      // Reached when the file opens after all as well as for other failures; neither has a reason
      // to give.
      return {};
  }
}

std::string WriteProblem(const std::string& path) {
  const std::string absolute = host::AbsolutePath(path);
  std::string folder = host::FolderOf(absolute);
  // Drops the trailing separator for the message, but keeps a root folder "/" as it is.
  if (folder.size() > 1) folder.pop_back();
  if (!host::PathExists(folder)) return "the folder " + folder + " does not exist";
  if (!host::IsFolder(folder)) return folder + " is not a folder";
  if (host::IsFolder(absolute)) return "a folder is in the way";
  // Whether the folder takes a new file is known only by trying; the unnamed probe
  // leaves nothing behind.
  host::NewFile probe;
  if (probe.Create(absolute)) return {};
  // errno is read straight after the failed Create, before another call can change it.
  return errno == EACCES || errno == EPERM ? "permission denied" : std::string();
}

std::string ErrnoProblem(int error) {
  switch (error) {
    case 0:
      return {};
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "the file system is read-only";
    case ENOSPC:
#ifdef EDQUOT  // no quotas in the Windows C library
    case EDQUOT:
#endif
      return "no space left on the device";
    case EFBIG:
      return "the file is too large for the file system";
    case EISDIR:
      return "a folder is in the way";
    case ENOENT:
      return "the folder does not exist";
    default: {
      std::string text = std::strerror(error);
      // Lower case matches the fixed reasons above; WithCause raises the first letter again when
      // it makes a sentence.
      if (!text.empty()) text[0] = char(std::tolower(static_cast<unsigned char>(text[0])));
      return text;
    }
  }
}

std::string WithCause(std::string_view text, std::string_view cause) {
  std::string line(text);
  if (cause.empty()) return line;
  // "Cannot write" with "permission denied" becomes "Cannot write. Permission denied."; a full
  // stop already there is not doubled.
  if (!line.ends_with('.')) line += '.';
  line += ' ';
  line += char(std::toupper(static_cast<unsigned char>(cause[0])));
  line += cause.substr(1);
  if (!line.ends_with('.')) line += '.';
  return line;
}
