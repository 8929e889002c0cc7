#pragma once

#include <cstddef>
#include <map>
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

  // Fills the tree from the model and selects again the deepest folder that contains
  // the one selected before, if any.
  void RebuildTree();
  // The index of the TOC the item belongs to.
  size_t TocOfItem(QTreeWidgetItem* item) const;
  // The folder path of a folder item, the root path of a TOC item.
  std::string PathOfItem(QTreeWidgetItem* item) const;
  QTreeWidgetItem* FindFolderItem(const std::string& folderPath) const;
  bool IsTOCItem(QTreeWidgetItem* item) const { return m_tocMap.count(item) != 0; }

 protected:
  int ContextMenuId(const ArchiveDocInterface& archiveDoc) const override;

 private:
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

  std::map<QTreeWidgetItem*, std::string> m_folderMap;
  std::map<QTreeWidgetItem*, size_t> m_tocMap;
};
