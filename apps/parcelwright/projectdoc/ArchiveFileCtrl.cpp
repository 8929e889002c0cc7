/*
 * Lists one folder of the project and turns actions on its rows into edits of the model. Each row
 * carries an id, and two maps lead from that id to a subfolder's or a file's path; the rows hold
 * no pointers into the model. A folder update fills the list, and every fill starts with Clear,
 * which resets the maps, the ids and the shown folder together. Edits go to the model by TOC index
 * and path, and the document is told afterwards, which leads to the tree being rebuilt and this
 * list being filled again. Double clicks and drops first check that the rows still match the
 * model.
 */
#include "projectdoc/ArchiveFileCtrl.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMetaObject>
#include <QMimeData>
#include <QScrollBar>
#include <QUrl>
#include <algorithm>

#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "frame/CommandIds.h"
#include "frame/LayoutSettings.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
#include "project/UserPrompt.h"
#include "projectdoc/ArchiveDocInterface.h"
#include "projectdoc/FolderInfo.h"
#include "projectdoc/ProjectUpdateHint.h"
#include "viewer/ArchiveImageStrip.h"

namespace {

constexpr uint32_t kKilobyte = 1024;
constexpr uint32_t kMegabyte = 1024 * 1024;
// Sizes from this many kilobytes on are shown in megabytes.
constexpr uint32_t kMegabyteThresholdKB = 51200;
// Room left beside the columns, for the scroll bar.
constexpr int kScrollBarRoom = 20;
// Room around a cell's text.
constexpr int kCellPadding = 16;
constexpr char kColumnWidthsKey[] = "project/columnWidths";

// Any value other than 1 or 2 gets the image for plain storage.
ArchiveImageStrip::ArchiveImage StorageImage(int32_t storage) {
  switch (storage) {
    case 1:
      return ArchiveImageStrip::Image_FileStreamCompress;
    case 2:
      return ArchiveImageStrip::Image_FileBufferCompress;
    default:
      return ArchiveImageStrip::Image_FileStore;
  }
}

}  // namespace

ArchiveFileCtrl::ArchiveFileCtrl(QWidget* parent) : ProjectCtrl(parent) {
  setColumnCount(Column_Count);
  setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Type"), QStringLiteral("Storage")});
  headerItem()->setTextAlignment(Column_Size, Qt::AlignRight | Qt::AlignVCenter);
  header()->setSectionsClickable(false);
  // The last column reaches to the right edge.
  header()->setStretchLastSection(true);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);
  setDropIndicatorShown(false);
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OnDoubleClick(item); });
  // Runs for changes made by the user and by the program alike, so m_fitting must be set while the
  // program sizes columns. Otherwise the first fit would count as the user's choice and end all
  // later fitting.
  connect(header(), &QHeaderView::sectionResized, this, [this](int column) {
    // The last column only fills what the others leave.
    if (m_fitting || column == Column_Storage) return;
    m_userSized = true;
    QVariantList widths;
    // Saves the three widths before the storage column; FitColumns accepts a stored list only if
    // it has exactly that many entries.
    for (int i = 0; i < Column_Storage; ++i) widths.push_back(columnWidth(i));
    LayoutSettings().setValue(kColumnWidthsKey, widths);
  });
}

int ArchiveFileCtrl::ContextMenuId(const ArchiveDocInterface& archiveDoc) const { return archiveDoc.GetFileMenuId(); }

// Both units round down: 2047 bytes give "1 KB", and 52428800 bytes, which are 51200 KB, give "50
// MB". The lower limit of 1 makes an empty file show as "1 KB" too.
std::string ArchiveFileCtrl::FormatSize(uint32_t bytes) {
  const uint32_t kilobytes = std::max<uint32_t>(bytes / kKilobyte, 1);
  if (kilobytes >= kMegabyteThresholdKB) return std::to_string(bytes / kMegabyte) + " MB";
  return std::to_string(kilobytes) + " KB";
}

// Gives the name half of the room and each other column about a third of the rest, less 3 pixels
// each. A client width of 620 leaves w = 600, r1 = 300, r2 = 200 and r3 = 100, so the widths start
// as 297, 97, 97 and 97. Columns too narrow for their longest text are then widened at the cost of
// the name.
void ArchiveFileCtrl::CreateColumns(int clientWidth) {
  const int w = clientWidth - kScrollBarRoom;
  const int r1 = w - w / 2;
  const int r2 = r1 - r1 / 3;
  const int r3 = r2 - r2 / 2;
  int widths[Column_Count] = {w / 2 - 3, r1 / 3 - 3, r2 / 2 - 3, r3 - 3};
  // Sizes, types and storage names are never cut short; the names give up the room.
  const QStringList longest[Column_Count] = {
      {}, {"Missing File", "51199 KB"}, {"Folder"}, {"Compress Stream", "Compress Buffer"}};
  for (int column = Column_Size; column < Column_Count; ++column) {
    int needed = 0;
    for (const QString& text : longest[column]) needed = std::max(needed, fontMetrics().horizontalAdvance(text));
    needed += kCellPadding;
    if (widths[column] >= needed) continue;
    // This can push the name's width below zero in a narrow list; the lower limit after the loop
    // corrects that.
    widths[Column_Name] -= needed - widths[column];
    widths[column] = needed;
  }
  // The name keeps at least a quarter of the room, 150 of 600 pixels, even if the columns together
  // then exceed the list's width.
  widths[Column_Name] = std::max(widths[Column_Name], w / 4);
  for (int column = 0; column < Column_Count; ++column) setColumnWidth(column, widths[column]);
}

// Runs at every resize until the user has sized a column in this list. Stored widths win over
// computed ones, so with them the columns no longer follow the list's width.
void ArchiveFileCtrl::FitColumns() {
  if (m_userSized) return;
  m_fitting = true;
  const QVariantList remembered = LayoutSettings().value(kColumnWidthsKey).toList();
  if (remembered.size() == Column_Storage) {
    for (int column = 0; column < Column_Storage; ++column) setColumnWidth(column, remembered[column].toInt());
  } else {
    // Measured from the widget less its frame, not from the viewport, which shrinks when the
    // scroll bar appears; CreateColumns already sets that room aside.
    CreateColumns(width() - 2 * frameWidth());
  }
  m_fitting = false;
}

void ArchiveFileCtrl::resizeEvent(QResizeEvent* event) {
  ProjectCtrl::resizeEvent(event);
  FitColumns();
}

void ArchiveFileCtrl::OnUpdate(int hint, UpdateHint* object) {
  switch (hint) {
    case Hint_ClearFileList:
      Clear();
      break;
    case Hint_ShowFolder: {
      const auto* pFolderInfo = dynamic_cast<const FolderInfo*>(object);
      dbAssert(pFolderInfo);
      ShowFolder(*pFolderInfo);
      break;
    }
    default:
      break;
  }
}

void ArchiveFileCtrl::Clear() {
  // Must come before clear(), which deletes the rows, so that no pointer to a deleted context item
  // is kept.
  ForgetContextItem();
  clear();
  m_folderMap.clear();
  m_fileMap.clear();
  m_nextId = 0;
  m_shownPath.clear();
  m_tocIndex = kNoTOC;
  MarkModelShown();
}

// Paths are lowered because ShowFolder looks them up again without regard to case. They are used
// instead of ids, since a new fill numbers the rows afresh.
std::set<std::string> ArchiveFileCtrl::SelectedPaths() const {
  std::set<std::string> paths;
  for (const QTreeWidgetItem* row : selectedItems()) {
    const int id = row->data(Column_Name, kIdRole).toInt();
    const auto file = m_fileMap.find(id);
    const auto folder = m_folderMap.find(id);
    if (file != m_fileMap.end()) paths.insert(host::ToLowerAscii(file->second));
    if (folder != m_folderMap.end()) paths.insert(host::ToLowerAscii(folder->second));
  }
  return paths;
}

void ArchiveFileCtrl::ShowFolder(const FolderInfo& folder) {
  // The folder listed again, after an edit, keeps its selected rows and where it was scrolled to.
  const bool again = !m_shownPath.empty() && host::EqualsNoCase(folder.m_folderPath, m_shownPath);
  // Has to be taken before Clear, which empties the maps that SelectedPaths reads.
  const std::set<std::string> selected = again ? SelectedPaths() : std::set<std::string>();
  const int scrolled = verticalScrollBar()->value();
  Clear();
  const size_t tocindex = folder.m_tocIndex;
  dbAssert(tocindex != size_t(-1));
  // The folder must exist in the model; a path that has been removed meanwhile ends in the
  // assertion below. Callers therefore rebuild first when the list is out of date.
  const ProjectFolder* pFolder = m_pImage->GetProjectFolder(tocindex, folder.m_folderPath);
  dbAssert(pFolder);
  m_shownPath = pFolder->m_fullpath;
  m_tocIndex = tocindex;

  for (const ProjectFolder& sub : pFolder->m_folders) {
    QTreeWidgetItem* row = AppendRow(sub.m_name, ArchiveImageStrip::Image_FolderClosed, m_folderMap, sub.m_fullpath);
    row->setText(Column_Type, QStringLiteral("Folder"));
    row->setToolTip(Column_Name, QString::fromStdString(sub.m_fullpath));
  }
  for (const ProjectFile& file : pFolder->m_files) {
    QTreeWidgetItem* row = AppendRow(file.m_name, StorageImage(m_pImage->GetStorage(tocindex, file)), m_fileMap,
                                     file.m_path);
    const std::string size = file.m_size == ProjectFile::kMissingSize ? "Missing File" : FormatSize(file.m_size);
    row->setText(Column_Size, QString::fromStdString(size));
    row->setText(Column_Type, QStringLiteral("File"));
    row->setText(Column_Storage, QString::fromUtf8(m_pImage->GetStorageName(tocindex, file)));
    row->setToolTip(Column_Name, QString::fromStdString(file.m_path));
  }
  if (!again) return;
  for (int i = 0; i < topLevelItemCount(); ++i) {
    QTreeWidgetItem* row = topLevelItem(i);
    const int id = row->data(Column_Name, kIdRole).toInt();
    // AppendRow puts an id into one map only, so an id that is not a file's is a folder's.
    const std::string path = m_fileMap.count(id) != 0 ? m_fileMap[id] : m_folderMap[id];
    if (selected.count(host::ToLowerAscii(path)) != 0) row->setSelected(true);
  }
  verticalScrollBar()->setValue(scrolled);
}

// Both maps draw their ids from the one counter, so an id never stands for a file and a folder at
// once. The row belongs to the list, which deletes it when cleared.
QTreeWidgetItem* ArchiveFileCtrl::AppendRow(const std::string& name, int image, std::map<int, std::string>& map,
                                            const std::string& path) {
  auto* row = new QTreeWidgetItem(this, QStringList(QString::fromStdString(name)));
  const auto strip = static_cast<ArchiveImageStrip::ArchiveImage>(image);
  ArchiveImageStrip::SetItemImage(*row, Column_Name, strip, strip);
  row->setTextAlignment(Column_Size, Qt::AlignRight | Qt::AlignVCenter);
  row->setData(Column_Name, kIdRole, m_nextId);
  map[m_nextId] = path;
  ++m_nextId;
  return row;
}

void ArchiveFileCtrl::OnDoubleClick(QTreeWidgetItem* item) {
  if (item == nullptr) return;
  const auto folder = m_folderMap.find(item->data(Column_Name, kIdRole).toInt());
  // Only folder rows are in this map, so a double click on a file does nothing.
  if (folder == m_folderMap.end()) return;
  // The row may name a folder that the model no longer holds. The views are rebuilt instead, and
  // this double click is dropped.
  if (!ShowsCurrentModel()) {
    m_pArchiveDoc->RebuildViews();
    return;
  }
  // The tree selects the folder and has it listed here.
  m_pArchiveDoc->ShowFolder(m_view, m_tocIndex, folder->second);
}

void ArchiveFileCtrl::OnContextCommand(int id) {
  if (m_tocIndex == kNoTOC) return;
  switch (id) {
    case Command_AddFiles:
      m_pArchiveDoc->AddFiles(m_tocIndex);
      break;
    case Command_AddFolder:
      OnAddFolder();
      break;
    case Command_Delete:
      OnDelete();
      break;
    case Command_StorageByRules:
    case Command_StorageStore:
    case Command_StorageStreamCompress:
    case Command_StorageBufferCompress:
      // The storage value is the command's distance from Command_StorageStore, which itself gives
      // 0. The command ids must therefore keep the order and spacing of the storage values.
      OnSetStorage(id - Command_StorageStore);
      break;
    default:
      break;
  }
}

// Selected folders are skipped. The document is told once, after the loop, because the rebuild it
// starts can delete the rows the loop is walking over.
void ArchiveFileCtrl::OnSetStorage(int32_t storage) {
  bool changed = false;
  for (const QTreeWidgetItem* row : selectedItems()) {
    const auto file = m_fileMap.find(row->data(Column_Name, kIdRole).toInt());
    if (file != m_fileMap.end() && m_pImage->SetFileStorage(m_tocIndex, file->second, storage)) changed = true;
  }
  if (changed) m_pArchiveDoc->ProjectChanged();
}

void ArchiveFileCtrl::OnAddFolder() {
  CFolderDialog folderDialog("Folder To Add", m_shownPath);
  if (folderDialog.DoModal() != CFolderDialog::kResultOk) return;
  const bool added = m_pImage->AddProjectFolder(m_tocIndex, folderDialog.GetFolderPath());
  // Files added before a failure are changes as well.
  if (added || m_pArchiveDoc->IsEdited()) m_pArchiveDoc->ProjectChanged();
}

void ArchiveFileCtrl::OnDelete() {
  const UserPrompt::Answer answer = Application::Instance()->Prompt().MessageBox(
      "Are you sure you want to remove the selected files and folders?", {}, UserPrompt::Buttons_YesNo);
  if (answer != UserPrompt::Answer_Yes) return;
  bool removedAny = false;
  // The index advances only past rows that stay. When row 2 is removed, the former row 3 moves to
  // index 2 and is looked at next.
  for (int row = 0; row < topLevelItemCount();) {
    QTreeWidgetItem* item = topLevelItem(row);
    bool removed = false;
    if (item->isSelected()) {
      const int id = item->data(Column_Name, kIdRole).toInt();
      if (const auto file = m_fileMap.find(id); file != m_fileMap.end()) {
        removed = m_pImage->RemoveProjectFile(m_tocIndex, file->second);
      } else if (const auto folder = m_folderMap.find(id); folder != m_folderMap.end()) {
        removed = m_pImage->RemoveProjectFolder(m_tocIndex, folder->second);
      }
    }
    // A selected row whose removal the model refused stays in the list, like the unselected ones.
    if (!removed) {
      ++row;
      continue;
    }
    if (item == GetContextItem()) ForgetContextItem();
    // Taking the row out of the list hands it over to the caller, so it must be deleted here.
    delete takeTopLevelItem(row);
    removedAny = true;
  }
  if (removedAny) m_pArchiveDoc->ProjectChanged();
}

void ArchiveFileCtrl::DropPaths(const std::vector<std::string>& paths) {
  // The drop is taken after it was answered; the list may have to catch up first.
  if (!ShowsCurrentModel()) m_pArchiveDoc->RebuildViews();
  // Checked after the rebuild, which may have cleared the list or given it another TOC index.
  if (m_tocIndex == kNoTOC || paths.empty()) return;
  m_pArchiveDoc->AddPaths(m_tocIndex, paths);
}

// An empty result means the drag is refused: no folder is shown, or the drag holds no local files.
// Links to other places are left out.
std::vector<std::string> ArchiveFileCtrl::DroppablePaths(const QMimeData* data) const {
  std::vector<std::string> paths;
  if (m_tocIndex == kNoTOC || data == nullptr) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  }
  return paths;
}

void ArchiveFileCtrl::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppablePaths(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void ArchiveFileCtrl::dragMoveEvent(QDragMoveEvent* event) {
  if (DroppablePaths(event->mimeData()).empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
}

void ArchiveFileCtrl::dropEvent(QDropEvent* event) {
  // The paths are copied now because the event and its data are gone by the time the queued call
  // runs. With this list as the call's context, Qt drops the call if the list is destroyed first.
  const std::vector<std::string> paths = DroppablePaths(event->mimeData());
  if (paths.empty()) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  // The drop is answered first: what adding the files asks the user must not hold up
  // the program the files come from.
  QMetaObject::invokeMethod(this, [this, paths] { DropPaths(paths); }, Qt::QueuedConnection);
}
