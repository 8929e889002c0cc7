/*
 * Gives the project tests their common ground: it starts the application, creates projects through
 * scripted dialogs, runs context menu commands and turns the two views into text that can be
 * compared. The tree and the list are looked up through the frame on each call, so they follow a
 * document that was closed and replaced. Without a project view the lookup throws, so a document
 * has to be created or opened first.
 */
#include "ProjectTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include "app/NewFileDlg.h"
#include "frame/CommandIds.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/ArchiveFileView.h"
#include "projectdoc/ArchiveFolderView.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/NewArchiveDlg.h"
#include "projectdoc/NewTOCDlg.h"
#include "viewer/ArchiveImageStrip.h"

namespace {

// Adds the image number and a mark for selection to the name: a selected "Art" one level down with
// image 2 becomes "  Art [2] *".
void DumpItem(const QTreeWidgetItem* item, int depth, std::string& out) {
  out += std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString() + " [" +
         std::to_string(item->data(0, ArchiveImageStrip::kImageRole).toInt()) + "]" + (item->isSelected() ? " *" : "") +
         "\n";
  for (int i = 0; i < item->childCount(); ++i) DumpItem(item->child(i), depth + 1, out);
}

}  // namespace

void ProjectTest::SetUp() {
  WritePipeline();
  // A fatal failure in the setup keeps the test body from running.
  ASSERT_TRUE(Start());
}

void ProjectTest::ScriptTOCDialog(const TOCFields& fields) {
  // The fields are captured by value, because the dialog opens later, when a temporary passed by
  // the caller is gone.
  m_script.Then<NewTOCDlg>([fields](NewTOCDlg& dialog) {
    dialog.GetNameEdit()->setText(QString::fromStdString(fields.name));
    dialog.GetAliasEdit()->setText(QString::fromStdString(fields.alias));
    dialog.GetRootEdit()->setText(QString::fromStdString(fields.rootPath));
    // The tests add the files they want.
    dialog.GetAddFilesBox()->setChecked(false);
    dialog.accept();
  });
}

// Queues the three dialogs in the order they appear and then runs the command that opens them. The
// TOC is accepted on the first try just when its root is an existing folder.
CreateArchiveDoc& ProjectTest::NewProject(const std::string& name, const TOCFields& fields) {
  m_script.Then<NewFileDlg>([](NewFileDlg& dialog) { dialog.accept(); });
  m_script.Then<NewArchiveDlg>([name](NewArchiveDlg& dialog) {
    dialog.GetNameEdit()->setText(QString::fromStdString(name));
    dialog.accept();
  });
  ScriptTOCDialog(fields);
  Frame().ExecuteCommand(Command_FileNew);
  CreateArchiveDoc* document = Doc();
  // The ASSERT macros need a function that returns void; this one returns a reference, so it
  // throws instead.
  if (document == nullptr) throw std::logic_error("no project document");
  // The panes get their sizes as a shown window's would.
  QApplication::processEvents();
  return *document;
}

// Null both when no document is active and when the active one is of another type.
CreateArchiveDoc* ProjectTest::Doc() const { return dynamic_cast<CreateArchiveDoc*>(Frame().GetActiveDocument()); }

// Do not keep the reference past a close or a reopen: the control belongs to the view of that
// moment.
ArchiveFolderCtrl& ProjectTest::Tree() const {
  auto* view = Frame().FindView() ? Frame().FindView()->findChild<ArchiveFolderView*>() : nullptr;
  if (view == nullptr) throw std::logic_error("no folder view");
  return *view->GetCtrl();
}

ArchiveFileCtrl& ProjectTest::List() const {
  auto* view = Frame().FindView() ? Frame().FindView()->findChild<ArchiveFileView*>() : nullptr;
  if (view == nullptr) throw std::logic_error("no file view");
  return *view->GetCtrl();
}

void ProjectTest::ContextCommand(ProjectCtrl& ctrl, QTreeWidgetItem* item, int command) {
  // Without an item the menu opens near the lower left corner, 4 pixels from each edge: a viewport
  // 300 high gives (4, 296). The rows must not reach that far down, which the context item check
  // below would catch.
  QPoint pos(4, ctrl.viewport()->height() - 4);
  if (item != nullptr) {
    // Scrolling comes first, so that the rectangle lies within the viewport.
    ctrl.scrollToItem(item);
    pos = ctrl.visualItemRect(item).center();
  }
  ctrl.OpenContextMenu(pos);
  QMenu* menu = ctrl.GetContextMenu();
  ASSERT_TRUE(menu->isVisible());
  menu->hide();
  // Checked after the menu is hidden, since the command runs then and still needs the item that
  // was clicked.
  ASSERT_EQ(ctrl.GetContextItem(), item);
  // Submenus are searched as the user opens them.
  std::vector<QMenu*> menus{menu};
  while (!menus.empty()) {
    QMenu* searched = menus.back();
    menus.pop_back();
    for (QAction* action : searched->actions()) {
      if (action->menu() != nullptr) menus.push_back(action->menu());
      // An entry that opens a submenu is not a command itself. The others carry their command id
      // as data.
      if (action->menu() != nullptr || action->data().toInt() != command) continue;
      action->trigger();
      // Nothing of the menu is touched after the command, which may have changed the views.
      return;
    }
  }
  FAIL() << "no command " << command << " in the context menu";
}

std::string ProjectTest::TreeText() const {
  std::string out;
  for (int i = 0; i < Tree().topLevelItemCount(); ++i) DumpItem(Tree().topLevelItem(i), 0, out);
  return out;
}

// Ends each column with "|" and adds the image number, as in "Readme.TXT|1 KB|File|Compress
// Stream|5".
std::vector<std::string> ProjectTest::ListRows() const {
  std::vector<std::string> rows;
  for (int i = 0; i < List().topLevelItemCount(); ++i) {
    const QTreeWidgetItem* row = List().topLevelItem(i);
    std::string text;
    for (int column = 0; column < ArchiveFileCtrl::Column_Count; ++column) text += row->text(column).toStdString() + "|";
    rows.push_back(text + std::to_string(row->data(0, ArchiveImageStrip::kImageRole).toInt()));
  }
  return rows;
}

QTreeWidgetItem* ProjectTest::TreeItem(const std::string& folderPath) const { return Tree().FindFolderItem(folderPath); }

// Finds the first row whose name matches with the same letter case, or gives null.
QTreeWidgetItem* ProjectTest::ListRow(const std::string& name) const {
  for (int i = 0; i < List().topLevelItemCount(); ++i) {
    if (List().topLevelItem(i)->text(0).toStdString() == name) return List().topLevelItem(i);
  }
  return nullptr;
}

// Null when nothing is selected; of several selected items it gives the first in Qt's list.
QTreeWidgetItem* ProjectTest::SelectedTreeItem() const {
  const QList<QTreeWidgetItem*> selected = Tree().selectedItems();
  return selected.isEmpty() ? nullptr : selected.first();
}
