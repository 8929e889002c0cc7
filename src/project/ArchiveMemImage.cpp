/*
 * Edits and searches the folder trees of an archive project. The file and folder methods first
 * bring a path into one form with CleanPath, where an empty result means refused, then walk down
 * from the TOC's root folder with Locate or Descend. Adding a file fills the gap between the
 * deepest folder found and the one wanted with CreateFolders. Changes raise m_changeCount. The
 * folder pointers passed between these steps point into vectors, so they are used up before the
 * next change to the tree.
 */
#include "project/ArchiveMemImage.h"

#include <algorithm>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/FilePathHDRaw.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/PathRoot.h"
#include "platform/Diag.h"
#include "project/UserPrompt.h"

using host::StartsWithNoCase;

namespace {

constexpr char kInvalidName[] = "Invalid name specified for the Table of Contents";
constexpr char kInvalidAlias[] = "Invalid alias specified for the Table of Contents";
constexpr char kDuplicateName[] = "Can't create new Table of Contents, already one with this name";
constexpr char kInvalidRoot[] = "Invalid directory specified for Table of Contents Root Folder";

// The archive holds 32-bit sizes; a larger file keeps the largest size that is not "missing".
uint32_t DiskSize(const std::string& path) {
  const int64_t size = host::FileSizeOf(path);
  if (size < 0) return ProjectFile::kMissingSize;
  // A file of 5 GiB is recorded as 0xFFFFFFFE, because 0xFFFFFFFF is taken by kMissingSize.
  return size < int64_t{ProjectFile::kMissingSize} ? static_cast<uint32_t>(size) : ProjectFile::kMissingSize - 1;
}

// Paths the model accepts are absolute host paths in the one clean form. Relative
// paths, network names and "." or ".." parts are refused (empty), since they could
// name a place outside a TOC's root.
std::string CleanPath(std::string_view path) {
  const bool networkName = path.size() > 1 && host::IsSeparator(path[0]) && host::IsSeparator(path[1]);
  if (!host::IsAbsolutePath(path) || networkName || host::HasDotComponent(path)) return {};
  return host::CleanPath(path);
}

struct Descent {
  ProjectFolder* folder;  // the folder found, else the deepest folder reached
  ProjectFolder* parent;  // of a folder found
  bool found;
};

// Searches the subfolders below start for directory: an equal path is the answer, a
// path that is a prefix of it is descended into, others are skipped.
Descent Descend(ProjectFolder& start, std::string_view directory) {
  ProjectFolder* current = &start;
  for (;;) {
    ProjectFolder* next = nullptr;
    for (ProjectFolder& sub : current->m_folders) {
      // Folder paths end in a separator, so "/p/ab/" is not mistaken for something below "/p/a/".
      // Equality is tested first because an equal path is also a prefix and would be descended
      // into.
      if (host::EqualsNoCase(sub.m_fullpath, directory)) return {&sub, current, true};
      if (StartsWithNoCase(directory, sub.m_fullpath)) {
        next = &sub;
        break;
      }
    }
    if (!next) return {current, nullptr, false};
    current = next;
  }
}

enum Location { Location_Outside, Location_Found, Location_Partial };

// Sets folder to the exact match or to the deepest existing ancestor; for Location_Outside it is
// left untouched. The root folder is compared here because Descend looks only at subfolders.
Location Locate(ProjectTOC& toc, std::string_view directory, ProjectFolder*& folder) {
  if (!StartsWithNoCase(directory, toc.m_rootPath)) return Location_Outside;
  if (host::EqualsNoCase(directory, toc.m_rootFolder.m_fullpath)) {
    folder = &toc.m_rootFolder;
    return Location_Found;
  }
  const Descent descent = Descend(toc.m_rootFolder, directory);
  folder = descent.folder;
  return descent.found ? Location_Found : Location_Partial;
}

// Creates the folders between the deepest existing one and folderpath.
ProjectFolder* CreateFolders(ProjectFolder* pInsert, const std::string& folderpath) {
  // The root (/, C:\ or a share) is not a folder of the tree.
  for (size_t at = folderpath.find(host::kSeparator, std::max<size_t>(host::RootLength(folderpath), 1));
       at != std::string::npos;
       at = folderpath.find(host::kSeparator, at + 1)) {
    // With pInsert at "/p/a/" and folderpath "/p/a/b/c/", the prefixes "/p" and "/p/a" are skipped
    // as already present, then "/p/a/b" and "/p/a/b/c" each add one folder inside the one before.
    const std::string prefix = folderpath.substr(0, at);
    const std::string temp(host::NameOf(prefix));
    dbAssert(!temp.empty());
    if (StartsWithNoCase(pInsert->m_fullpath, prefix)) continue;
    pInsert->m_folders.push_back({temp, prefix + host::kSeparator, {}, {}});
    // push_back may move the siblings in memory, so the new folder is reached through back() and
    // no older pointer to a sibling is kept.
    pInsert = &pInsert->m_folders.back();
  }
  // Holds only when folderpath ends in a separator, since the last folder is created at that final
  // separator.
  dbAssert(host::EqualsNoCase(pInsert->m_fullpath, folderpath));
  return pInsert;
}

}  // namespace

void ArchiveMemImage::SetArchiveName(const std::string& name) {
  if (name == m_archiveName) return;
  m_archiveName = name;
  ++m_changeCount;
}

ProjectTOC* ArchiveMemImage::GetTOC(size_t index) { return index < m_tocList.size() ? &m_tocList[index] : nullptr; }

const ProjectTOC* ArchiveMemImage::GetTOC(size_t index) const {
  return index < m_tocList.size() ? &m_tocList[index] : nullptr;
}

ProjectTOC& ArchiveMemImage::AppendTOC() {
  // Counts the new TOC only; what a caller then fills in through the returned reference is not
  // counted.
  ++m_changeCount;
  return m_tocList.emplace_back();
}

bool ArchiveMemImage::CreateTOC(const std::string& name, const std::string& alias, const std::string& rootPath,
                                UserPrompt& prompt) {
  auto refuse = [&prompt](const char* text) {
    prompt.MessageBox(text, "", UserPrompt::Buttons_Ok);
    return false;
  };
  if (name.empty() || host::HasControlCharacter(name)) return refuse(kInvalidName);
  if (alias.empty() || host::HasControlCharacter(alias)) return refuse(kInvalidAlias);
  // Names are unique without regard to case: with a TOC "Data" present, "DATA" is refused.
  for (const ProjectTOC& toc : m_tocList)
    if (host::EqualsNoCase(toc.m_name, name)) return refuse(kDuplicateName);
  const std::string root = CleanPath(rootPath);
  if (root.empty() || FilePathHDRaw::GetPathKind(root) != FilePath::PK_Folder) return refuse(kInvalidRoot);

  ProjectTOC& toc = m_tocList.emplace_back();
  toc.m_name = name;
  toc.m_alias = alias;
  toc.m_rootPath = host::WithTrailingSeparator(root);
  // Both paths must hold the same text with its trailing separator: Locate tests the prefix
  // against m_rootPath and equality against the root folder's m_fullpath.
  toc.m_rootFolder.m_fullpath = toc.m_rootPath;
  toc.m_storageRules = StorageRule::DefaultRules();
  ++m_changeCount;
  return true;
}

bool ArchiveMemImage::EditTOC(size_t index, const std::string& name, const std::string& alias,
                              const std::string& rootPath) {
  dbAssert(index < m_tocList.size());
  ProjectTOC& toc = m_tocList[index];
  // The comparison is exact, so "/p" against a stored "/p/" counts as a new root and rebuilds the
  // tree.
  const bool rootChanged = rootPath != toc.m_rootPath;
  const bool changed = rootChanged || name != toc.m_name || alias != toc.m_alias;
  if (rootChanged) {
    toc.m_rootPath = host::WithTrailingSeparator(rootPath);
    // The old tree is moved aside because AddProjectFile inserts into this TOC's tree while the
    // old files are being visited. The new root path must already be set, as Locate checks every
    // file against it; files that are refused, such as those outside the new root, drop out of the
    // project.
    const ProjectFolder previous = std::move(toc.m_rootFolder);
    toc.m_rootFolder = ProjectFolder{};
    toc.m_rootFolder.m_fullpath = toc.m_rootPath;
    previous.ForEachFile([this, index](const ProjectFile& file) { AddProjectFile(index, file.m_path); });
  }
  toc.m_name = name;
  toc.m_alias = alias;
  // Comes on top of the counts AddProjectFile made during a rebuild, so one edit can raise the
  // count by more than one.
  if (changed) ++m_changeCount;
  return changed;
}

bool ArchiveMemImage::RemoveTOC(size_t TOCIndex) {
  dbAssert(TOCIndex < m_tocList.size());
  // Later TOCs move down by one, so an index held for any of them now names its neighbour.
  m_tocList.erase(m_tocList.begin() + static_cast<std::ptrdiff_t>(TOCIndex));
  ++m_changeCount;
  return true;
}

// Tests run from cheap to costly: index, path form, position in the tree, duplicate, and only then
// the disk. A new folder chain and the file are counted separately: adding "/p/a/x" to an empty
// TOC at "/p/" raises the count by 2, or by 1 when x does not exist, because folder "a" stays.
int ArchiveMemImage::AddProjectFile(size_t index, const std::string& path) {
  if (index >= m_tocList.size()) return AddFile_NoSuchTOC;
  const std::string clean = CleanPath(path);
  if (clean.empty()) return AddFile_OutsideRoot;
  const std::string folderpath = host::FolderOf(clean);

  ProjectFolder* folder = nullptr;
  switch (Locate(m_tocList[index], folderpath, folder)) {
    case Location_Outside:
      return AddFile_OutsideRoot;
    case Location_Partial:
      folder = CreateFolders(folder, folderpath);
      ++m_changeCount;
      break;
    case Location_Found:
      break;
  }
  for (const ProjectFile& file : folder->m_files)
    if (host::EqualsNoCase(file.m_path, clean)) return AddFile_Duplicate;
  const host::FileFacts facts = host::FactsOf(clean);
  // A path without the File status passes here and is left to the size check below, which reports
  // it as not found when no size can be read.
  if ((facts.status & host::FileStatus_File) != 0 && !facts.regular) {
    dbWarning("File %s not added. Not a regular file.", clean.c_str());
    return AddFile_NotRegular;
  }
  const uint32_t size = DiskSize(clean);
  if (size == ProjectFile::kMissingSize) return AddFile_NotFound;
  folder->m_files.push_back({std::string(host::NameOf(clean)), clean, ProjectFile::kStorageByRules, size});
  ++m_changeCount;
  return AddFile_Added;
}

bool ArchiveMemImage::AddProjectFolder(size_t index, const std::string& folderPath, const RefusedFile& refused) {
  // The set lasts for one call and is shared by its whole recursion. A later call scans the same
  // folders again and reports the files already present as duplicates.
  std::set<std::string> visited;
  return AddFolderOnce(index, folderPath, visited, refused);
}

bool ArchiveMemImage::AddFolderOnce(size_t index, const std::string& folderPath, std::set<std::string>& visited,
                                    const RefusedFile& refused) {
  if (index >= m_tocList.size()) return false;
  const std::string folder = CleanPath(folderPath);
  if (folder.empty() || FilePathHDRaw::GetPathKind(folder) != FilePath::PK_Folder) return false;
  // Linked folders can lead back up the tree; each real folder is scanned once.
  const std::string real = host::RealPath(folder);
  // A folder met again counts as success, since its files were dealt with the first time. One
  // whose real path cannot be found could not be recognised on a second visit, so it is treated as
  // unreadable instead of being scanned.
  if (!real.empty() && !visited.insert(real).second) return true;
  const auto entries = real.empty() ? std::nullopt : host::ReadFolder(folder);
  if (!entries) {
    if (refused) refused(folder, AddFile_UnreadableFolder);
    return false;
  }
  bool all = true;
  for (const host::FolderEntry& found : *entries) {
    const std::string entry = host::JoinPath(folder, found.name);
    if (found.isFolder) {
      // The recursive call stands left of && so that it still runs after an earlier failure;
      // swapped, the first refused file would stop all later subfolders from being added.
      all = AddFolderOnce(index, host::WithTrailingSeparator(entry), visited, refused) && all;
      continue;
    }
    const int result = AddProjectFile(index, entry);
    if (result == AddFile_Added) continue;
    all = false;
    if (refused) refused(entry, result);
  }
  return all;
}

bool ArchiveMemImage::RemoveProjectFile(size_t TOCindex, const std::string& path) {
  dbAssert(TOCindex < m_tocList.size());
  const std::string clean = CleanPath(path);
  ProjectFolder* folder = nullptr;
  // A partial match is not enough: it means the file's own folder is not in the tree. A folder
  // emptied by the removal stays.
  if (clean.empty() || Locate(m_tocList[TOCindex], host::FolderOf(clean), folder) != Location_Found) return false;
  for (auto it = folder->m_files.begin(); it != folder->m_files.end(); ++it) {
    if (!host::EqualsNoCase(it->m_path, clean)) continue;
    folder->m_files.erase(it);
    ++m_changeCount;
    return true;
  }
  return false;
}

bool ArchiveMemImage::SetStorageRules(size_t index, const std::vector<StorageRule>& rules) {
  // Equal rules leave the count alone, so setting the same rules twice does not look like a
  // change.
  if (index >= m_tocList.size() || m_tocList[index].m_storageRules == rules) return false;
  m_tocList[index].m_storageRules = rules;
  ++m_changeCount;
  return true;
}

bool ArchiveMemImage::SetFileStorage(size_t index, const std::string& path, int32_t storage) {
  dbAssert(storage >= ProjectFile::kStorageByRules && storage < int32_t{kCompressionTypeCount});
  const std::string clean = CleanPath(path);
  ProjectFolder* folder = nullptr;
  // The index is checked before Locate uses it to reach into the list, so an index out of range
  // returns false.
  if (index >= m_tocList.size() || clean.empty() ||
      Locate(m_tocList[index], host::FolderOf(clean), folder) != Location_Found) {
    return false;
  }
  for (ProjectFile& file : folder->m_files) {
    if (!host::EqualsNoCase(file.m_path, clean)) continue;
    if (file.m_storage == storage) return false;
    file.m_storage = storage;
    ++m_changeCount;
    return true;
  }
  return false;
}

bool ArchiveMemImage::RemoveProjectFolder(size_t index, const std::string& folderPath) {
  // The separator is added because Descend compares whole folder paths, which end in one; "/p/a"
  // would not equal "/p/a/".
  const std::string clean = CleanPath(host::WithTrailingSeparator(folderPath));
  if (index >= m_tocList.size() || clean.empty()) return false;
  const Descent descent = Descend(m_tocList[index].m_rootFolder, clean);
  if (!descent.found) return false;
  std::vector<ProjectFolder>& siblings = descent.parent->m_folders;
  // descent.folder points at an element of siblings, so the subtraction gives its index: 2 for the
  // third folder. Descend never reports the root as found, so a found folder has a parent.
  siblings.erase(siblings.begin() + (descent.folder - siblings.data()));
  ++m_changeCount;
  return true;
}

ProjectFolder* ArchiveMemImage::FindFolder(size_t index, const std::string& folderPath) {
  const std::string clean = CleanPath(host::WithTrailingSeparator(folderPath));
  if (index >= m_tocList.size() || clean.empty()) return nullptr;
  const Descent descent = Descend(m_tocList[index].m_rootFolder, clean);
  return descent.found ? descent.folder : nullptr;
}

const ProjectFolder* ArchiveMemImage::FindFolder(size_t index, const std::string& folderPath) const {
  // The search changes nothing; only the pointer it returns would allow changes.
  return const_cast<ArchiveMemImage*>(this)->FindFolder(index, folderPath);
}

const ProjectFolder* ArchiveMemImage::GetProjectFolder(size_t index, const std::string& folderPath) const {
  const ProjectTOC* toc = GetTOC(index);
  if (toc == nullptr) return nullptr;
  // The root is compared here because FindFolder never returns it.
  if (host::EqualsNoCase(CleanPath(host::WithTrailingSeparator(folderPath)), toc->m_rootFolder.m_fullpath))
    return &toc->m_rootFolder;
  return FindFolder(index, folderPath);
}

void ArchiveMemImage::RefreshFiles() {
  for (ProjectTOC& toc : m_tocList) {
    toc.m_rootFolder.ForEachFile([this](ProjectFile& file) {
      const uint32_t size = DiskSize(file.m_path);
      // Only the size is compared, so a 100-byte file rewritten with another 100 bytes counts as
      // unchanged. A file that vanishes changes to kMissingSize, and back to its real size on a
      // refresh after it returns.
      if (size == file.m_size) return;
      file.m_size = size;
      ++m_changeCount;
    });
  }
}

int32_t ArchiveMemImage::GetStorage(size_t index, const ProjectFile& file) const {
  dbAssert(index < m_tocList.size());
  return m_tocList[index].GetStorage(file);
}

const char* ArchiveMemImage::GetStorageName(size_t index, const ProjectFile& file) const {
  // The type is resolved through GetStorage first: a raw kStorageByRules of -1 would turn into 255
  // in this cast.
  return CompressionTypeText(static_cast<uint8_t>(GetStorage(index, file)));
}

// The change count is left out, so images that reached the same content by different edits are
// equal. The read-back check in SaveProjectFile depends on this.
bool ArchiveMemImage::operator==(const ArchiveMemImage& other) const {
  return m_archiveName == other.m_archiveName && m_tocList == other.m_tocList;
}
