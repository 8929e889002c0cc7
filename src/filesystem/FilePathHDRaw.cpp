/*
 * Serves stream names from the plain disk by turning each request into host-layer status queries,
 * folder listings and file streams. Its methods keep no state between calls. Paths may arrive with
 * either separator and are converted before anything else is done, except in CreateFolders, which
 * takes the name as given, so OpenStream converts before calling it.
 */
#include "filesystem/FilePathHDRaw.h"

#include "filesystem/DiskFileStream.h"
#include "filesystem/Wildcard.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "platform/Diag.h"

namespace {

bool IsPattern(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// A bare name such as "x.txt" has no folder part, so the current folder "." is listed instead of
// an empty path.
std::string FolderToList(const std::string& path) {
  const std::string folder = host::FolderOf(path);
  return folder.empty() ? std::string(".") : folder;
}

}  // namespace

ByteStreamPtr FilePathHDRaw::OpenStream(const std::string& path, int mode) {
  const std::string hostPath = host::ToHostSeparators(path);
  // Only a mode with the write bit creates folders, so a failed read leaves the disk as it was.
  if ((mode & BS_WriteBit) && !CreateFolders(hostPath)) return {};
  return ByteStreamPtr(CreateDiskFileStream(hostPath, mode));
}

FilePath::PathKind FilePathHDRaw::GetPathKind(const std::string& path) {
  std::string hostPath = host::ToHostSeparators(path);
  // "dir/" is queried as "dir"; the size check keeps a lone root separator from becoming an empty
  // path.
  if (hostPath.size() > 1 && hostPath.back() == host::kSeparator) hostPath.pop_back();
  const unsigned status = host::StatusOf(hostPath);
  if (status & host::FileStatus_Folder) return FilePath::PK_Folder;
  if (status & host::FileStatus_File) return FilePath::PK_File;
  return FilePath::PK_Missing;
}

bool FilePathHDRaw::Exists(const std::string& path) {
  const std::string hostPath = host::ToHostSeparators(path);
  if (host::StatusOf(hostPath) & host::FileStatus_Readable) return true;
  const std::string_view name = host::NameOf(hostPath);
  // The literal name was tried first, so folders are listed only when it holds * or ?.
  if (!IsPattern(name)) return false;
  const Wildcard pattern{std::string(name)};
  for (const host::FolderEntry& entry : host::ListFolder(FolderToList(hostPath))) {
    // Dot names and folders do not count here, while ListFiles applies neither filter.
    const bool hidden = entry.name.front() == '.';
    if (!hidden && !entry.isFolder && pattern.Match(entry.name)) return true;
  }
  return false;
}

bool FilePathHDRaw::CreateFolders(const std::string& filename) {
  const std::string folder = host::FolderOf(filename);
  return folder.empty() || host::CreateFolders(folder);
}

bool FilePathHDRaw::DeleteFile(const std::string& path) {
  const std::string hostPath = host::ToHostSeparators(path);
  const unsigned status = host::StatusOf(hostPath);
  if (status == 0) return true;
  // A read-only file is refused as the read-only attribute would refuse it.
  if (!(status & host::FileStatus_Writable)) return false;
  // A failed removal still succeeds if the path has vanished meanwhile, for instance through
  // another process.
  return host::RemoveFile(hostPath) || !host::PathExists(hostPath);
}

int FilePathHDRaw::ListFiles(const std::string& filespec, FilePath::FileListObj& list) {
  dbAssert(!filespec.empty());
  const std::string hostPath = host::ToHostSeparators(filespec);
  const std::string_view name = host::NameOf(hostPath);
  if (name.empty()) return -1;
  const Wildcard pattern{std::string(name)};
  int listed = 0;
  for (const host::FolderEntry& entry : host::ListFolder(FolderToList(hostPath))) {
    if (!pattern.Match(entry.name)) continue;
    list.Add(entry.name);
    ++listed;
  }
  // No match gives -1, so callers never receive 0.
  return listed > 0 ? listed : -1;
}
