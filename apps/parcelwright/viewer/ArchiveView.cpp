#include "viewer/ArchiveView.h"

#include <QResizeEvent>
#include <cstring>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "frame/CommandIds.h"
#include "frame/WaitCursor.h"
#include "platform/Diag.h"
#include "viewer/ArchiveDoc.h"
#include "viewer/ArchiveExtractDlg.h"
#include "viewer/ArchiveImageStrip.h"
#include "filesystem/ArchiveStatistics.h"
#include "viewer/ArchiveViewDlg.h"
#include "viewer/TreeCtrl.h"

namespace {

// What the reader reports during a test, kept until the next test.
std::vector<std::string> testMessages;

void CollectTestMessage(const char* const* lines, int count, uint32_t) {
  for (int i = 0; i < count; ++i) testMessages.emplace_back(lines[i]);
}

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const char* text, ArchiveImageStrip::ArchiveImage normal,
                         ArchiveImageStrip::ArchiveImage selected) {
  auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromUtf8(text)));
  item->setIcon(0, ArchiveImageStrip::Icon(normal, selected));
  item->setData(0, ArchiveView::kImageRole, int(normal));
  return item;
}

ArchiveImageStrip::ArchiveImage FileImage(uint8_t compressionType) {
  switch (compressionType) {
    case FCT_StreamCompress:
      return ArchiveImageStrip::Image_FileStreamCompress;
    case FCT_BufferCompress:
      return ArchiveImageStrip::Image_FileBufferCompress;
    default:
      return ArchiveImageStrip::Image_FileStore;
  }
}

// A subfolder's label: its path with the parent's path and one backslash cut off.
const char* FolderLabel(const char* name, const char* parentName) {
  if (std::strstr(name, parentName) == nullptr) return name;
  const char* label = name + std::strlen(parentName);
  return *label == '\\' ? label + 1 : label;
}

}  // namespace

ArchiveView::ArchiveView() = default;

bool ArchiveView::OnCreate() {
  m_tree = new TreeCtrl(this);
  m_tree->show();
  m_stats = new ArchiveViewDlg(this);
  m_stats->show();
  return true;
}

ArchiveDoc* ArchiveView::GetArchiveDoc() const { return dynamic_cast<ArchiveDoc*>(GetDocument()); }

void ArchiveView::OnUpdate(View*, int, UpdateHint*) {
  ArchiveDoc* document = GetArchiveDoc();
  if (document == nullptr) return;
  const Archive& archive = document->GetArchive();
  m_tree->clear();
  for (TOCIterator toc = archive.TOC_begin(); toc != archive.TOC_end(); ++toc) {
    auto* item = new QTreeWidgetItem(m_tree, QStringList(QString::fromUtf8(toc.GetName())));
    item->setIcon(0, ArchiveImageStrip::Icon(ArchiveImageStrip::Image_TOC, ArchiveImageStrip::Image_TOC));
    item->setData(0, kImageRole, int(ArchiveImageStrip::Image_TOC));
    if (toc.Folder_begin() != toc.Folder_end()) FillFolderItems(toc.Folder_begin(), item);
  }
  m_stats->SetStatsText(ArchiveStatistics::Of(archive).Text());
}

void ArchiveView::FillFolderItems(const FolderIterator& folder, QTreeWidgetItem* parent) {
  for (FolderIterator sub = folder.Folder_begin(); sub != folder.Folder_end(); ++sub) {
    QTreeWidgetItem* item = parent;
    if (*sub.GetName() != '\0') {
      item = AddItem(parent, FolderLabel(sub.GetName(), folder.GetName()), ArchiveImageStrip::Image_FolderClosed,
                     ArchiveImageStrip::Image_FolderOpen);
    }
    FillFolderItems(sub, item);
  }
  for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
    const ArchiveImageStrip::ArchiveImage image = FileImage(file.GetCompressionType());
    AddItem(parent, file.GetName(), image, image);
  }
}

void ArchiveView::resizeEvent(QResizeEvent* event) {
  View::resizeEvent(event);
  const int width = event->size().width();
  const int height = event->size().height();
  const int treeHeight = std::max(height - kStatsHeight, kStatsHeight);
  if (m_tree != nullptr) m_tree->setGeometry(0, 0, width, treeHeight);
  if (m_stats != nullptr) m_stats->setGeometry(0, treeHeight, width, std::max(height - treeHeight, 0));
}

bool ArchiveView::OnCommand(int id) {
  switch (id) {
    case Command_TestArchive:
      OnTestArchive();
      return true;
    case Command_ExtractArchive:
      OnExtractArchive();
      return true;
    default:
      return false;
  }
}

bool ArchiveView::OnUpdateCommand(int id, bool& enabled) {
  switch (id) {
    case Command_FileSave:
    case Command_FileSaveAs:
      enabled = false;
      return true;
    case Command_TestArchive:
    case Command_ExtractArchive:
      enabled = true;
      return true;
    default:
      return false;
  }
}

void ArchiveView::OnTestArchive() {
  ArchiveDoc* document = GetArchiveDoc();
  if (document == nullptr) return;
  testMessages.clear();
  DiagAddCategoryHandler(0, CollectTestMessage);
  bool passed = false;
  {
    WaitCursor wait;
    passed = document->GetArchive().TestArchive();
  }
  DiagRemoveCategoryHandler(0, CollectTestMessage);

  if (passed) {
    Application::Instance()->ShowMessage("Archive Integrity verified, all CRC checks passed");
    return;
  }
  std::string text = "Archive Integrity failed\n";
  for (const std::string& line : testMessages) text += line + "\n";
  Application::Instance()->ShowMessage(text);
}

void ArchiveView::OnExtractArchive() {
  ArchiveDoc* document = GetArchiveDoc();
  if (document == nullptr) return;
  CFolderDialog folderDialog("Choose Extract Locaion", {});
  if (folderDialog.DoModal() != CFolderDialog::kResultOk) return;
  ArchiveExtractDlg extractDialog(document->GetArchive(), folderDialog.GetFolderPath(), window());
  if (extractDialog.DoModal() != ArchiveExtractDlg::kResultOk) {
    Application::Instance()->ShowMessage("Archive file partially extracted.");
  }
}
