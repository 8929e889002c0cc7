/*
 * Fills a TOC from its root folder and words the refusals. The added paths are found by
 * comparison: those held are noted before the scan, and what the tree holds beyond them afterwards
 * is new.
 */
#include "project/RootScan.h"

#include <set>

#include "host/HostPath.h"

std::string NotAddedText(const std::string& path, int result) {
  switch (result) {
    case ArchiveMemImage::AddFile_Duplicate:
      return "File " + path + " not added. Duplicate file.";
    case ArchiveMemImage::AddFile_NotFound:
      return "File " + path + " not added. File not found.";
    case ArchiveMemImage::AddFile_NotRegular:
      return "File " + path + " not added. Not a regular file.";
    case ArchiveMemImage::AddFile_UnreadableFolder:
      return "Folder " + path + " not added. It cannot be read.";
    default:
      return "File " + path + " not added. It must reside under the root folder.";
  }
}

std::vector<std::string> AddRootFiles(ArchiveMemImage& image, size_t index, const ArchiveMemImage::RefusedFile& refused) {
  ProjectTOC* toc = image.GetTOC(index);
  if (toc == nullptr) return {};
  std::set<std::string> held;
  // Must run before AddProjectFolder, or new files would count as held. Paths compare without
  // regard to ASCII case, so with /d/A.txt held, /d/a.txt is not reported as added.
  toc->m_rootFolder.ForEachFile([&held](const ProjectFile& file) { held.insert(host::ToLowerAscii(file.m_path)); });
  image.AddProjectFolder(index, host::WithTrailingSeparator(toc->m_rootPath), refused);
  std::vector<std::string> added;
  image.GetTOC(index)->m_rootFolder.ForEachFile([&](const ProjectFile& file) {
    if (held.count(host::ToLowerAscii(file.m_path)) == 0) added.push_back(file.m_path);
  });
  return added;
}
