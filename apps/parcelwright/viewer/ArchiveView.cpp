/*
 * Shows an open archive as a tree above a statistics panel and runs the commands that work on it.
 * OnCreate makes the two parts, OnUpdate fills them from the document, and resizeEvent divides the
 * space between them. OnCommand routes menu commands to handlers that fetch the document again
 * through GetArchiveDoc and do nothing when there is none. Extraction and Make Project ask for a
 * folder first, then run a modal progress dialog on the document's archive.
 */
#include "viewer/ArchiveView.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <cstring>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "host/HostPath.h"
#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "frame/CommandIds.h"
#include "frame/SunkenBorder.h"
#include "frame/WaitCursor.h"
#include "installer/MakeInstallerPackage.h"
#include "platform/CategoryListener.h"
#include "platform/Diag.h"
#include "project/Unbuild.h"
#include "project/UserPrompt.h"
#include "viewer/ArchiveDoc.h"
#include "viewer/ArchiveExtractDlg.h"
#include "viewer/ArchiveImageStrip.h"
#include "filesystem/ArchiveStatistics.h"
#include "viewer/ArchiveViewDlg.h"
#include "viewer/MakeProjectDlg.h"
#include "viewer/TreeCtrl.h"

namespace {

QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const char* text, ArchiveImageStrip::ArchiveImage normal,
                         ArchiveImageStrip::ArchiveImage selected) {
  // Passing the parent appends the item as its last child and makes the parent its owner, so
  // nothing here deletes items.
  auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromUtf8(text)));
  ArchiveImageStrip::SetItemImage(*item, 0, normal, selected);
  return item;
}

// Picks the page colour for a file by how it is stored. The default covers stored files and also
// any value that is not one of the two compressed kinds.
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
  // For "Art\Units" below "Art", three characters are skipped and then the backslash, leaving
  // "Units". With an empty parent name nothing is skipped and the whole name is the label.
  return *label == '\\' ? label + 1 : label;
}

}  // namespace

ArchiveView::ArchiveView() = default;

bool ArchiveView::OnCreate() {
  // Both parts are Qt children of the view, which deletes them. Until this has run their pointers
  // are null, which resizeEvent allows for.
  m_tree = new TreeCtrl(this);
  m_tree->show();
  m_stats = new ArchiveViewDlg(this);
  m_stats->show();
  return true;
}

// Gives null both when no document is attached and when it is of another class, so callers must
// check the result.
ArchiveDoc* ArchiveView::GetArchiveDoc() const { return dynamic_cast<ArchiveDoc*>(GetDocument()); }

// Rebuilds the whole tree on every update, whatever the sender and hint. Clearing deletes the old
// items, so pointers to them must not be kept across an update.
void ArchiveView::OnUpdate(View*, int, UpdateHint*) {
  ArchiveDoc* document = GetArchiveDoc();
  if (document == nullptr) return;
  const Archive& archive = document->GetArchive();
  m_tree->clear();
  for (TOCIterator toc = archive.TOC_begin(); toc != archive.TOC_end(); ++toc) {
    auto* item = new QTreeWidgetItem(m_tree, QStringList(QString::fromUtf8(toc.GetName())));
    ArchiveImageStrip::SetItemImage(*item, 0, ArchiveImageStrip::Image_TOC, ArchiveImageStrip::Image_TOC);
    // The TOC's first folder acts as its root: its subfolders and files go straight below the
    // TOC's item, and the folder gets no item of its own. A TOC without folders is left as a bare
    // item, since there is no first folder to read.
    if (toc.Folder_begin() != toc.Folder_end()) FillFolderItems(toc.Folder_begin(), item);
  }
  m_stats->SetStatsText(ArchiveStatistics::Of(archive).Text());
}

// Adds a folder's contents below the given item, calling itself for each subfolder. Subfolders are
// added before files, so they stand first in the tree.
void ArchiveView::FillFolderItems(const FolderIterator& folder, QTreeWidgetItem* parent) {
  for (FolderIterator sub = folder.Folder_begin(); sub != folder.Folder_end(); ++sub) {
    QTreeWidgetItem* item = parent;
    // A subfolder with an empty name gets no item; its contents are added to the parent's item
    // instead.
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
  // The parts share what lies inside the sunken border.
  const QRect client = rect().adjusted(kSunkenBorderWidth, kSunkenBorderWidth, -kSunkenBorderWidth, -kSunkenBorderWidth);
  const int width = std::max(client.width(), 0);
  const int height = std::max(client.height(), 0);
  // The panel gets kStatsHeight and the tree the rest, but the tree keeps at least kStatsHeight. A
  // height of 400 gives 295 and 105; a height of 150 gives the tree 105 and leaves the panel 45;
  // at 80 the panel's height is 0.
  const int treeHeight = std::max(height - kStatsHeight, kStatsHeight);
  if (m_tree != nullptr) m_tree->setGeometry(client.left(), client.top(), width, treeHeight);
  if (m_stats != nullptr) {
    m_stats->setGeometry(client.left(), client.top() + treeHeight, width, std::max(height - treeHeight, 0));
  }
}

void ArchiveView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawSunkenBorder(painter, rect(), palette());
}

// True means the command was handled here. The known commands return true even if there was no
// document or the user backed out; false leaves other commands to the caller.
bool ArchiveView::OnCommand(int id) {
  switch (id) {
    case Command_TestArchive:
      OnTestArchive();
      return true;
    case Command_ExtractArchive:
      OnExtractArchive();
      return true;
    case Command_MakeProject:
      OnMakeProject();
      return true;
    case Command_MakeInstallerPackage:
      if (ArchiveDoc* document = GetArchiveDoc()) {
        const std::string& path = document->GetArchive().GetFileName();
        std::string name(host::NameOf(path));
        // The installer package is named after the archive without its extension: "data.big" gives
        // "data". The comparison is case-sensitive, so "data.BIG" keeps its ending.
        if (name.ends_with(".big")) name.resize(name.size() - 4);
        MakeInstallerPackage(path, name, window());
      }
      return true;
    default:
      return false;
  }
}

// Writes to enabled just for the commands it knows; for others it returns false and leaves the
// flag untouched.
bool ArchiveView::OnUpdateCommand(int id, bool& enabled) {
  switch (id) {
    case Command_FileSave:
    case Command_FileSaveAs:
      enabled = false;
      return true;
    case Command_TestArchive:
    case Command_ExtractArchive:
    case Command_MakeProject:
    case Command_MakeInstallerPackage:
      enabled = true;
      return true;
    default:
      return false;
  }
}

void ArchiveView::OnTestArchive() {
  ArchiveDoc* document = GetArchiveDoc();
  if (document == nullptr) return;
  std::vector<std::string> testMessages;
  bool passed = false;
  {
    // The listener collects the lines reported in the "ARCH" category while the test runs. It
    // refers to testMessages, which is declared outside the block and so outlives it. Listener and
    // wait cursor both end with the block, before a message is shown.
    const CategoryListener listener(DiagCategory("ARCH"),
                                    [&testMessages](std::string_view line) { testMessages.emplace_back(line); });
    WaitCursor wait;
    passed = document->GetArchive().TestArchive();
  }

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
  // Any result but Ok, be it a cancel or files that failed, leads to this message. Files already
  // written are not removed here.
  if (extractDialog.DoModal() != ArchiveExtractDlg::kResultOk) {
    Application::Instance()->ShowMessage("Archive file partially extracted.");
  }
}

void ArchiveView::OnMakeProject() {
  ArchiveDoc* document = GetArchiveDoc();
  if (document == nullptr) return;
  Application& app = *Application::Instance();
  CFolderDialog folderDialog("Choose Project Folder", {});
  if (folderDialog.DoModal() != CFolderDialog::kResultOk) return;
  const std::string folder = folderDialog.GetFolderPath();
  // The destination is checked before anything is written. A path that is no folder ends the
  // command, a folder with contents needs a Yes, and a usable one goes on without a question.
  switch (Unbuild::CheckDestination(folder)) {
    case Unbuild::Destination_NotFolder:
      app.ShowMessage("'" + folder + "' is not a folder.");
      return;
    case Unbuild::Destination_NotEmpty:
      if (app.Prompt().MessageBox("The folder '" + folder +
                                      "' is not empty. Files of the archive replace those of the same names there. "
                                      "Make the project there anyway?",
                                  {}, UserPrompt::Buttons_YesNo) != UserPrompt::Answer_Yes)
        return;
      break;
    case Unbuild::Destination_Usable:
      break;
  }
  Archive& archive = document->GetArchive();
  // The dialog keeps a reference to this object, so it must be declared before the dialog and live
  // until the dialog has ended.
  const Unbuild unbuild(archive, folder);
  // The archive is the source of the extraction, so a project whose output would replace it is
  // refused before the dialog starts. An empty string means there is no such clash.
  if (const std::string overwritten = unbuild.OverwrittenArchive(); !overwritten.empty()) {
    app.ShowMessage("The project cannot be made there: '" + overwritten + "' would overwrite the archive.");
    return;
  }
  MakeProjectDlg dialog(archive, unbuild, window());
  if (dialog.DoModal() != MakeProjectDlg::kResultOk) {
    app.ShowMessage("No project was made; the files extracted so far are in '" + folder + "'.");
    return;
  }
  // Opening the project closes this document and its view, so it happens after this
  // command is over.
  const std::string project = unbuild.GetProjectPath();
  // The path is captured by value, because unbuild and the other locals are gone when the queued
  // call runs.
  QMetaObject::invokeMethod(
      qApp, [project] { Application::Instance()->OpenDocumentFile(project); }, Qt::QueuedConnection);
}
