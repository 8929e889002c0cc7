#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class ArchiveMemImage;
class Document;
class NewTOCDlg;
class View;

// What the project's folder tree and file list need of their document: the model,
// the document itself, their context menus, and the edits both of them offer. Views
// are told of changes through updates (ProjectUpdateHint) and hold only TOC indexes
// and paths, never pointers into the model.
class ArchiveDocInterface {
 public:
  virtual ~ArchiveDocInterface() = default;

  virtual ArchiveMemImage& GetArchiveImage() = 0;
  virtual Document& GetDocument() = 0;
  virtual int GetFileMenuId() const = 0;
  virtual int GetFolderMenuId() const = 0;

  // Asks for files, starting in the TOC's root folder, and adds them as AddPaths does.
  void AddFiles(size_t tocIndex);
  // Adds files (a duplicate or a missing file is logged) and whole folders to the TOC;
  // anything outside its root folder is refused with one message.
  void AddPaths(size_t tocIndex, const std::vector<std::string>& paths);
  // The New Table of Contents dialog once. After OK the document counts as modified
  // and the tree is rebuilt, whether or not the model accepted the TOC.
  void NewTOC();
  // Creates the TOC the dialog describes, filled with the files below its root when
  // the dialog says so; what that leaves out is named in a message. False when the
  // model refused the TOC (it said why).
  bool CreateTOC(const NewTOCDlg& dialog);
  // Adds every file below each TOC's root folder that the project does not hold yet,
  // and names in one message what it added and what it left out.
  void AddNewFiles();

  // Marks the document modified and rebuilds the tree.
  void ProjectChanged();
  // Rebuilds the tree; the model as it now is counts as shown.
  void RebuildViews();
  // Whether the model changed since the tree was last rebuilt.
  bool IsEdited();
  // Selects the folder in the tree and lists it.
  void ShowFolder(View* sender, size_t tocIndex, const std::string& folderPath);
  void ClearFileList(View* sender);

 private:
  uint64_t m_shownChangeCount = 0;
};
