#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "project/ProjectTOC.h"

class UserPrompt;

// An archive project in memory: the archive's name and its TOCs, each a tree of
// files on disk below a root folder. Paths are compared without regard to case.
// Pointers into the tree stay valid only until the tree is next changed: what must
// outlive a change holds a TOC index and a path, and GetChangeCount tells whether
// anything changed since it was last looked at.
class ArchiveMemImage {
 public:
  enum AddFileResult : int {
    AddFile_Added = 0,
    AddFile_Duplicate = 1,
    AddFile_OutsideRoot = 2,
    AddFile_NotFound = 3,
    AddFile_NoSuchTOC = 4,
    AddFile_NotRegular = 5,  // a FIFO, socket or device, which a build could not read
    AddFile_UnreadableFolder = 6,  // of AddProjectFolder: a folder whose files it cannot list
  };

  void SetArchiveName(const std::string& name);
  const std::string& GetArchiveName() const { return m_archiveName; }

  size_t GetTOCCount() const { return m_tocList.size(); }
  // Null when index is not below GetTOCCount.
  ProjectTOC* GetTOC(size_t index);
  const ProjectTOC* GetTOC(size_t index) const;
  // An empty TOC without rules at the end of the list, for readers of project files.
  ProjectTOC& AppendTOC();

  // Validates in order (name, alias, unique name, existing root folder); a failure
  // is shown through prompt and changes nothing.
  bool CreateTOC(const std::string& name, const std::string& alias, const std::string& rootPath, UserPrompt& prompt);
  // Renames without validation; a new root rebuilds the tree from the files that lie
  // below it. True when anything differs.
  bool EditTOC(size_t index, const std::string& name, const std::string& alias, const std::string& rootPath);
  bool RemoveTOC(size_t TOCIndex);

  // One of AddFileResult; the folders leading to the file are created even when the
  // file itself is not found. A file that is not regular is also noted in the log.
  int AddProjectFile(size_t index, const std::string& path);
  // Told of each file or folder AddProjectFolder did not add, with the AddFileResult.
  using RefusedFile = std::function<void(const std::string& path, int result)>;
  // Adds every file below the folder; true only when every one was added.
  bool AddProjectFolder(size_t index, const std::string& folderPath, const RefusedFile& refused = {});
  bool RemoveProjectFile(size_t TOCindex, const std::string& path);
  // Removes a folder below the root with everything in it.
  bool RemoveProjectFolder(size_t index, const std::string& folderPath);
  // A folder below the root (never the root itself), or null.
  ProjectFolder* FindFolder(size_t index, const std::string& folderPath);
  const ProjectFolder* FindFolder(size_t index, const std::string& folderPath) const;
  // The TOC's root folder or a folder below it, or null.
  const ProjectFolder* GetProjectFolder(size_t index, const std::string& folderPath) const;

  // Re-reads every file's size; files gone from the disk stay, marked missing.
  void RefreshFiles();

  // Replaces the TOC's storage rules; true when they differ from the ones it had.
  bool SetStorageRules(size_t index, const std::vector<StorageRule>& rules);
  // Sets a file's own storage (ProjectFile::kStorageByRules, or a storage type 0, 1
  // or 2); true when the file is in the TOC and its storage changed.
  bool SetFileStorage(size_t index, const std::string& path, int32_t storage);

  // Storage type 0, 1 or 2 of a file of the TOC at index.
  int32_t GetStorage(size_t index, const ProjectFile& file) const;
  const char* GetStorageName(size_t index, const ProjectFile& file) const;

  // Grows with every change made through the operations above (not through pointers
  // they hand out); an image assigned from another takes over its count.
  uint64_t GetChangeCount() const { return m_changeCount; }

  // Same name and the same TOCs, rules and trees in the same order.
  bool operator==(const ArchiveMemImage& other) const;

 private:
  bool AddFolderOnce(size_t index, const std::string& folderPath, std::set<std::string>& visited,
                     const RefusedFile& refused);

  std::string m_archiveName;
  std::vector<ProjectTOC> m_tocList;
  uint64_t m_changeCount = 0;
};
