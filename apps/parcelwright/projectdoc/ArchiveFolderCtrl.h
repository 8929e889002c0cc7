#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>

#include "projectdoc/ProjectCtrl.h"

struct ProjectFolder;

// The project's tree: one top-level item per TOC with the TOC's folders below it.
// Selecting an item lists its folder in the file list; the context menu creates,
// edits and removes TOCs and adds and removes files and folders.
class ArchiveFolderCtrl : public ProjectCtrl {
  Q_OBJECT

 public:
  explicit ArchiveFolderCtrl(QWidget* parent = nullptr);

  void OnUpdate(int hint, UpdateHint* object) override;
  void OnContextCommand(int id) override;

  // Fills the tree from the model. What was expanded stays expanded; the TOC selected
  // before is selected again, else the deepest folder that contains the one selected
  // before, else that folder's TOC.
  void RebuildTree();
  // The index of the TOC the item belongs to.
  size_t TocOfItem(QTreeWidgetItem* item) const;
  // The folder path of a folder item, the root path of a TOC item, as they were when
  // the tree was filled.
  std::string PathOfItem(QTreeWidgetItem* item) const;
  QTreeWidgetItem* FindFolderItem(const std::string& folderPath) const;
  bool IsTOCItem(QTreeWidgetItem* item) const { return m_tocMap.count(item) != 0; }

 protected:
  int ContextMenuId(const ArchiveDocInterface& archiveDoc) const override;

 private:
  // What a rebuild keeps, taken from the items alone: the model they were made from
  // may be gone.
  struct ShownState {
    std::string tocName;  // of the selected item; empty without a selection
    std::string path;     // of the selected item
    bool tocSelected = false;
    std::set<std::string> expandedFolders;  // lower-case paths
    std::set<std::string> collapsedTOCs;    // lower-case names
  };
  ShownState TakeShownState() const;
  void RestoreShownState(const ShownState& state);
  QTreeWidgetItem* FindTOCItem(const std::string& name) const;
  static QTreeWidgetItem* TopLevelOf(QTreeWidgetItem* item);
  void AddFolderItems(const ProjectFolder& folder, QTreeWidgetItem* parent);
  void OnSelectionChanged();
  QTreeWidgetItem* SelectedItem() const;
  void Select(QTreeWidgetItem* item);
  void OnEditTOC();
  // The item clicked on, else the selected one.
  QTreeWidgetItem* TargetItem() const;
  void OnAddFiles();
  void OnAddFolder();
  void OnDelete();

  struct TOCItem {
    size_t index;
    std::string name;
    std::string rootPath;
  };
  std::map<QTreeWidgetItem*, std::string> m_folderMap;
  std::map<QTreeWidgetItem*, TOCItem> m_tocMap;
};
