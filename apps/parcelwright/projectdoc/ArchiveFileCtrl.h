#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "projectdoc/ProjectCtrl.h"

class FolderInfo;

// The project's file list: the subfolders and files of the folder selected in the
// tree, with size, type and storage. A subfolder opens with a double click; files
// and folders dropped on the list are added to the shown folder's TOC. The Storage
// submenu gives the selected files storage of their own, or leaves it to the rules.
class ArchiveFileCtrl : public ProjectCtrl {
  Q_OBJECT

 public:
  enum Column { Column_Name, Column_Size, Column_Type, Column_Storage, Column_Count };
  static constexpr size_t kNoTOC = size_t(-1);
  // The item data role that holds a row's item id.
  static constexpr int kIdRole = Qt::UserRole + 1;

  explicit ArchiveFileCtrl(QWidget* parent = nullptr);

  // "1 KB" up to 51199 KB, then whole megabytes; never less than 1 KB.
  static std::string FormatSize(uint32_t bytes);

  // Sizes the columns from the width of the list's client area.
  void CreateColumns(int clientWidth);
  // Until the user sizes a column the columns follow the list's width, or take the
  // widths the user left them at in an earlier run.
  void FitColumns();

  void OnUpdate(int hint, UpdateHint* object) override;
  void OnContextCommand(int id) override;

  void ShowFolder(const FolderInfo& folder);
  void Clear();
  // Adds files and folders to the shown folder's TOC as Add Files and Add Folder do.
  void DropPaths(const std::vector<std::string>& paths);

  const std::string& GetShownPath() const { return m_shownPath; }
  size_t GetTocIndex() const { return m_tocIndex; }

 protected:
  int ContextMenuId(const ArchiveDocInterface& archiveDoc) const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTreeWidgetItem* AppendRow(const std::string& name, int image, std::map<int, std::string>& map,
                             const std::string& path);
  // The lower-case paths of the selected rows.
  std::set<std::string> SelectedPaths() const;
  void OnDoubleClick(QTreeWidgetItem* item);
  void OnAddFolder();
  void OnDelete();
  // ProjectFile::kStorageByRules or a storage type, for every selected file row.
  void OnSetStorage(int32_t storage);
  // The local files and folders a drag carries, if this list can take them.
  std::vector<std::string> DroppablePaths(const QMimeData* data) const;

  std::map<int, std::string> m_folderMap;
  std::map<int, std::string> m_fileMap;
  int m_nextId = 0;
  std::string m_shownPath;
  size_t m_tocIndex = kNoTOC;
  bool m_fitting = false;     // the columns are being sized by the program
  bool m_userSized = false;
};
