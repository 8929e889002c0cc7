/*
 * Shows the TOCs as top-level items with their folders below, and turns selections and menu
 * commands into document calls. Two maps tie the items to model data: one gives a folder's path,
 * the other a TOC's index, name and root. RebuildTree replaces all items and both maps, so what
 * was expanded and selected is carried across as names and paths. Selecting an item, by the user
 * or by the program, runs OnSelectionChanged, which has the file list show that folder.
 */
#include "projectdoc/ArchiveFolderCtrl.h"

#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "frame/CommandIds.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
#include "project/UserPrompt.h"
#include "projectdoc/ArchiveDocInterface.h"
#include "projectdoc/EditTOCDlg.h"
#include "projectdoc/ProjectUpdateHint.h"
#include "projectdoc/FolderInfo.h"
#include "viewer/ArchiveImageStrip.h"

ArchiveFolderCtrl::ArchiveFolderCtrl(QWidget* parent) : ProjectCtrl(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  connect(this, &QTreeWidget::itemSelectionChanged, this, &ArchiveFolderCtrl::OnSelectionChanged);
}

int ArchiveFolderCtrl::ContextMenuId(const ArchiveDocInterface& archiveDoc) const {
  return archiveDoc.GetFolderMenuId();
}

void ArchiveFolderCtrl::OnUpdate(int hint, UpdateHint* object) {
  switch (hint) {
    case Hint_InitialUpdate:
    case Hint_RebuildTree:
      RebuildTree();
      break;
    case Hint_ShowFolder: {
      const auto* info = dynamic_cast<const FolderInfo*>(object);
      if (info == nullptr) return;
      // The search covers folder items only, so a path that belongs to none of them leaves the
      // selection alone.
      QTreeWidgetItem* item = FindFolderItem(info->m_folderPath);
      // The update may stem from this tree's own selection; an item that is already selected is
      // not selected again.
      if (item != nullptr && item != SelectedItem()) Select(item);
      break;
    }
    default:
      break;
  }
}

void ArchiveFolderCtrl::RebuildTree() {
  // Must come first: it reads the items and maps that are emptied next.
  const ShownState state = TakeShownState();
  ForgetContextItem();
  m_folderMap.clear();
  m_tocMap.clear();
  {
    // Emptying the tree is no selection of the user's.
    const QSignalBlocker quiet(this);
    clear();
  }
  // Has to precede RestoreShownState. That selects an item, and OnSelectionChanged would otherwise
  // find the tree out of date and ask for another rebuild from within this one.
  MarkModelShown();

  for (size_t i = 0; i < m_pImage->GetTOCCount(); ++i) {
    const ProjectTOC& toc = *m_pImage->GetTOC(i);
    auto* item = new QTreeWidgetItem(this, QStringList(QString::fromStdString(toc.m_name)));
    ArchiveImageStrip::SetItemImage(*item, 0, ArchiveImageStrip::Image_TOC, ArchiveImageStrip::Image_TOCRight);
    item->setToolTip(0, QString::fromStdString(toc.m_rootPath));
    // The index is valid only until TOCs are added or removed, which is why OnSelectionChanged
    // checks the model before using it.
    m_tocMap[item] = {i, toc.m_name, toc.m_rootPath};
    AddFolderItems(toc.m_rootFolder, item);
  }
  RestoreShownState(state);
}

// Folders are recorded when expanded but TOCs when collapsed. An item unknown to the state thus
// gets its natural look after a rebuild: a new folder closed, a new TOC open.
ArchiveFolderCtrl::ShownState ArchiveFolderCtrl::TakeShownState() const {
  ShownState state;
  for (const auto& [item, path] : m_folderMap) {
    if (item->isExpanded()) state.expandedFolders.insert(host::ToLowerAscii(path));
  }
  for (const auto& [item, toc] : m_tocMap) {
    if (!item->isExpanded()) state.collapsedTOCs.insert(host::ToLowerAscii(toc.name));
  }
  if (QTreeWidgetItem* selected = SelectedItem()) {
    state.tocName = m_tocMap.at(TopLevelOf(selected)).name;
    state.path = PathOfItem(selected);
    state.tocSelected = IsTOCItem(selected);
  }
  return state;
}

void ArchiveFolderCtrl::RestoreShownState(const ShownState& state) {
  for (const auto& [item, path] : m_folderMap) {
    if (state.expandedFolders.count(host::ToLowerAscii(path)) != 0) item->setExpanded(true);
  }
  for (const auto& [item, toc] : m_tocMap) item->setExpanded(state.collapsedTOCs.count(host::ToLowerAscii(toc.name)) == 0);

  QTreeWidgetItem* toc = state.tocName.empty() ? nullptr : FindTOCItem(state.tocName);
  QTreeWidgetItem* best = nullptr;
  if (!state.tocSelected && !state.path.empty()) {
    size_t bestLength = 0;
    for (const auto& [item, path] : m_folderMap) {
      // When no TOC of the former name is left, for example after it was renamed, folders of every
      // TOC are considered.
      const bool inTOC = toc == nullptr || TopLevelOf(item) == toc;
      if (inTOC && path.size() > bestLength && host::StartsWithNoCase(state.path, path)) {
        best = item;
        bestLength = path.size();
      }
    }
  }
  if (best == nullptr) best = toc;
  if (best != nullptr) {
    Select(best);
  } else {
    // With nothing selected no ShowFolder follows, so the file list would keep its old rows.
    m_pArchiveDoc->ClearFileList(m_view);
  }
}

QTreeWidgetItem* ArchiveFolderCtrl::FindTOCItem(const std::string& name) const {
  for (const auto& [item, toc] : m_tocMap) {
    if (host::EqualsNoCase(toc.name, name)) return item;
  }
  return nullptr;
}

// A folder without a name gets no item; its subfolders are attached to the parent item instead, so
// no blank level shows in the tree.
void ArchiveFolderCtrl::AddFolderItems(const ProjectFolder& folder, QTreeWidgetItem* parent) {
  for (const ProjectFolder& sub : folder.m_folders) {
    QTreeWidgetItem* item = parent;
    if (!sub.m_name.empty()) {
      item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(sub.m_name)));
      ArchiveImageStrip::SetItemImage(*item, 0, ArchiveImageStrip::Image_FolderClosed,
                                      ArchiveImageStrip::Image_FolderOpen);
      item->setToolTip(0, QString::fromStdString(sub.m_fullpath));
      m_folderMap[item] = sub.m_fullpath;
    }
    AddFolderItems(sub, item);
  }
}

// Climbs to the item without a parent, which is the TOC's; a TOC item yields itself, and null ends
// in the assertion.
QTreeWidgetItem* ArchiveFolderCtrl::TopLevelOf(QTreeWidgetItem* item) {
  QTreeWidgetItem* hRoot = item;
  while (hRoot != nullptr && hRoot->parent() != nullptr) hRoot = hRoot->parent();
  dbAssert(hRoot != NULL);
  return hRoot;
}

size_t ArchiveFolderCtrl::TocOfItem(QTreeWidgetItem* item) const {
  const auto fiter = m_tocMap.find(TopLevelOf(item));
  dbAssert(fiter != m_tocMap.end());
  return fiter->second.index;
}

// A TOC item is not in m_folderMap, so the search falls through to the root path of its TOC.
std::string ArchiveFolderCtrl::PathOfItem(QTreeWidgetItem* item) const {
  if (const auto folder = m_folderMap.find(item); folder != m_folderMap.end()) return folder->second;
  const auto toc = m_tocMap.find(TopLevelOf(item));
  dbAssert(toc != m_tocMap.end());
  return toc->second.rootPath;
}

QTreeWidgetItem* ArchiveFolderCtrl::FindFolderItem(const std::string& folderPath) const {
  for (const auto& [item, path] : m_folderMap) {
    if (host::EqualsNoCase(path, folderPath)) return item;
  }
  return nullptr;
}

// The tree allows a single selection, so the first entry is the whole selection.
QTreeWidgetItem* ArchiveFolderCtrl::SelectedItem() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}

// Making the item current also selects it, which runs OnSelectionChanged and so fills the file
// list.
void ArchiveFolderCtrl::Select(QTreeWidgetItem* item) {
  setCurrentItem(item);
  scrollToItem(item);
}

void ArchiveFolderCtrl::OnSelectionChanged() {
  QTreeWidgetItem* item = SelectedItem();
  if (item == nullptr) return;
  // Index and path may no longer fit the model. The rebuild restores the selection, and that shows
  // the folder from current data.
  if (!ShowsCurrentModel()) {
    m_pArchiveDoc->RebuildViews();
    return;
  }
  m_pArchiveDoc->ShowFolder(m_view, TocOfItem(item), PathOfItem(item));
}

void ArchiveFolderCtrl::OnContextCommand(int id) {
  switch (id) {
    case Command_TreeNewTOC:
      m_pArchiveDoc->NewTOC();
      break;
    case Command_EditTOC:
      OnEditTOC();
      break;
    case Command_AddFiles:
      OnAddFiles();
      break;
    case Command_AddFolder:
      OnAddFolder();
      break;
    case Command_AddNewFiles:
      m_pArchiveDoc->AddNewFiles();
      break;
    case Command_Delete:
      OnDelete();
      break;
    default:
      break;
  }
}

void ArchiveFolderCtrl::OnEditTOC() {
  if (GetContextItem() == nullptr) return;
  const size_t index = TocOfItem(GetContextItem());
  const ProjectTOC& toc = *m_pImage->GetTOC(index);
  EditTOCDlg dialog({toc.m_name, toc.m_alias, toc.m_rootPath}, toc.m_storageRules, window());
  if (dialog.exec() != QDialog::Accepted) return;
  const TOCFields fields = dialog.GetFields();
  // Called on its own line so that the rules are set whatever EditTOC returns.
  const bool rulesChanged = m_pImage->SetStorageRules(index, dialog.GetRules());
  // EditTOC stands first because || would skip it when the rules had changed.
  if (m_pImage->EditTOC(index, fields.name, fields.alias, fields.rootPath) || rulesChanged)
    m_pArchiveDoc->ProjectChanged();
}

// The item the context menu was opened on goes before the selected one.
QTreeWidgetItem* ArchiveFolderCtrl::TargetItem() const {
  return GetContextItem() != nullptr ? GetContextItem() : SelectedItem();
}

void ArchiveFolderCtrl::OnAddFiles() {
  QTreeWidgetItem* item = TargetItem();
  if (item != nullptr) m_pArchiveDoc->AddFiles(TocOfItem(item));
}

void ArchiveFolderCtrl::OnAddFolder() {
  QTreeWidgetItem* item = TargetItem();
  if (item == nullptr) return;
  const size_t index = TocOfItem(item);
  CFolderDialog folderDialog("Folder To Add", m_pImage->GetTOC(index)->m_rootPath);
  if (folderDialog.DoModal() != CFolderDialog::kResultOk) return;
  const bool added = m_pImage->AddProjectFolder(index, folderDialog.GetFolderPath());
  // Files added before a failure are changes as well.
  if (added || m_pArchiveDoc->IsEdited()) {
    m_pArchiveDoc->ProjectChanged();
  } else {
    // Nothing was changed, so the views are refreshed without marking the document modified.
    m_pArchiveDoc->RebuildViews();
  }
}

// Removes the item the menu was opened on, not the selected one; without a context item nothing
// happens.
void ArchiveFolderCtrl::OnDelete() {
  QTreeWidgetItem* item = GetContextItem();
  if (item == nullptr) return;
  const size_t index = TocOfItem(item);
  const auto folder = m_folderMap.find(item);
  const std::string question = folder != m_folderMap.end()
                                   ? "Are you sure you want to remove the folder: '" + folder->second + "'"
                                   : "Are you sure you want to remove the TOC: '" + m_tocMap.at(item).name + "'";
  if (Application::Instance()->Prompt().MessageBox(question, {}, UserPrompt::Buttons_YesNo) != UserPrompt::Answer_Yes) {
    return;
  }
  const bool removed = folder != m_folderMap.end() ? m_pImage->RemoveProjectFolder(index, folder->second)
                                                   : m_pImage->RemoveTOC(index);
  // Told last, since the rebuild clears the map that the iterator above points into.
  if (removed) m_pArchiveDoc->ProjectChanged();
}
