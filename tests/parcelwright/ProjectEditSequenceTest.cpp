/*
 * Drives a project through 400 random edits and checks both views after each of them. A step draws
 * one of twelve actions and performs it through the tree, the list, a menu command or a scripted
 * dialog, then lets queued events run. The check that follows writes the model and the tree as
 * indented text and compares the two, then holds the list against the model's folder for the path
 * it shows. Answers and dialogs have to be queued before the command that asks for them, and none
 * may be left over for the next step.
 */
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <filesystem>
#include <functional>
#include <random>

#include "ProjectTest.h"
#include "frame/CommandIds.h"
#include "host/HostPath.h"
#include "project/ArchiveMemImage.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/EditTOCDlg.h"
#include "projectdoc/NewTOCDlg.h"

namespace {

namespace fs = std::filesystem;

// Writes the subfolders but not the folder passed in, so the caller writes the heading line. Two
// spaces per level make the text comparable with that of DumpItems.
void DumpFolders(const ProjectFolder& folder, int depth, std::string& out) {
  for (const ProjectFolder& sub : folder.m_folders) {
    out += std::string(size_t(depth) * 2, ' ') + sub.m_name + "\n";
    DumpFolders(sub, depth + 1, out);
  }
}

// Writes the item itself and then its children, unlike DumpFolders. A top item "Data" holding "a",
// which holds "b", gives "Data", "  a" and "    b" on three lines, the same as a TOC name followed
// by DumpFolders from depth 1.
void DumpItems(const QTreeWidgetItem* item, int depth, std::string& out) {
  out += std::string(size_t(depth) * 2, ' ') + item->text(0).toStdString() + "\n";
  for (int i = 0; i < item->childCount(); ++i) DumpItems(item->child(i), depth + 1, out);
}

// Long runs of the edits a user makes, in random order, with both views attached: after
// each one the views must show the model as it is, and no view may act on items of an
// older model (the sanitizers see any that does).
class ProjectEditSequenceTest : public ProjectTest {
 protected:
  // The files have to be on disk first, because the project takes "mod" as the root of its first
  // TOC. That TOC starts empty, since the scripted dialog clears the box that adds files. The
  // project path is just a name until a step saves to it.
  void SetUp() override {
    ProjectTest::SetUp();
    m_roots = {m_folder.MakeFolder("mod"), m_folder.MakeFolder("extra")};
    for (const char* file : {"mod/top.txt", "mod/a/one.lua", "mod/a/b/two.txt", "mod/a/b/c/three.txt",
                             "mod/Big Folder/four.txt", "mod/d/five.mp3", "extra/six.txt", "extra/x/seven.txt"}) {
      m_folder.Write(file, std::string(200, 'x'));
    }
    NewProject("Mod", {"Data", "Data", m_roots[0]});
    m_project = m_folder / "edited.arciv";
  }

  // The count must be at least 1: for 0, count - 1 wraps round to the largest size_t and the
  // result would index far out of range. Callers add one, test for empty or pass a constant.
  size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(m_random); }
  bool Chance() { return Pick(2) == 0; }

  // The pointers are good for the current step at most, as an edit may replace the items, so the
  // list is collected afresh for each draw.
  std::vector<QTreeWidgetItem*> TreeItems() const {
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(&Tree()); *it != nullptr; ++it) items.push_back(*it);
    return items;
  }
  // An item of the tree, or none.
  QTreeWidgetItem* AnyTreeItem() {
    const std::vector<QTreeWidgetItem*> items = TreeItems();
    // One choice more than there are items stands for none. With 5 items the draw is 0 to 5 and 5
    // gives null; an empty tree leaves just 0, which is null too.
    const size_t choice = Pick(items.size() + 1);
    return choice < items.size() ? items[choice] : nullptr;
  }
  std::vector<std::string> DiskEntries(bool folders) const {
    std::vector<std::string> entries;
    for (const std::string& root : m_roots) {
      if (folders) entries.push_back(root);
      // The directory iterator throws on a path that does not exist, so such a root is passed
      // over.
      if (!fs::exists(root)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_directory() == folders) entries.push_back(entry.path().string());
      }
    }
    return entries;
  }
  std::string AnyDiskEntry(bool folders) {
    const std::vector<std::string> entries = DiskEntries(folders);
    // The first root stands in when nothing was found, which also keeps Pick from getting a count
    // of zero.
    return entries.empty() ? m_roots[0] : entries[Pick(entries.size())];
  }

  void Step() {
    // An action that finds nothing to work on simply ends; the events and the check after it still
    // run.
    switch (Pick(12)) {
      case 0:
        if (QTreeWidgetItem* item = AnyTreeItem()) Tree().setCurrentItem(item);
        break;
      case 1: {
        // A right click selects the item first, as the window system does, or not.
        QTreeWidgetItem* item = AnyTreeItem();
        if (item != nullptr && Chance()) Tree().setCurrentItem(item);
        ContextCommand(Tree(), item, Command_Delete);
        break;
      }
      case 2:
        if (QTreeWidgetItem* item = AnyTreeItem()) {
          Tree().setCurrentItem(item);
          QTest::keyClick(&Tree(), Qt::Key_Delete);
        }
        break;
      case 3: {
        // The selection may come out empty, so Delete is also tried with nothing selected.
        for (int i = 0; i < List().topLevelItemCount(); ++i) List().topLevelItem(i)->setSelected(Chance());
        if (Chance()) {
          ContextCommand(List(), nullptr, Command_Delete);
        } else {
          QTest::keyClick(&List(), Qt::Key_Delete);
        }
        break;
      }
      case 4:
        // The two draws are independent: they may name the same file twice, or a file outside the
        // root of the TOC it is added to.
        m_prompt.fileLists.push_back({AnyDiskEntry(false), AnyDiskEntry(false)});
        ContextCommand(Tree(), AnyTreeItem(), Command_AddFiles);
        // A command that never asked leaves its answer in the queue, where it would answer the
        // prompt of some later step.
        m_prompt.fileLists.clear();
        break;
      case 5:
        m_prompt.choices.push_back(AnyDiskEntry(true));
        ContextCommand(Tree(), AnyTreeItem(), Command_AddFolder);
        m_prompt.choices.clear();
        break;
      case 6: {
        // Names may repeat one already in the project, and "data" differs from "Data" in letter
        // case alone.
        const char* names[] = {"Data", "Extra", "Art", "data"};
        ScriptTOCDialog({names[Pick(4)], "Data", AnyDiskEntry(true)});
        ContextCommand(Tree(), AnyTreeItem(), Command_TreeNewTOC);
        break;
      }
      case 7: {
        QTreeWidgetItem* item = AnyTreeItem();
        // Leaving before the dialog is scripted matters: with no item to edit, a queued dialog
        // could stay behind and fail the check that the script is finished.
        if (item == nullptr) break;
        const std::string root = AnyDiskEntry(true);
        const bool rename = Chance();
        m_script.Then<EditTOCDlg>([root, rename](EditTOCDlg& dialog) {
          if (rename) dialog.GetNameEdit()->setText(QStringLiteral("Renamed"));
          dialog.GetRootEdit()->setText(QString::fromStdString(root));
          dialog.accept();
        });
        ContextCommand(Tree(), item, Command_EditTOC);
        break;
      }
      case 8: {
        // Files come and go on disk between refreshes.
        const std::string file = AnyDiskEntry(false);
        if (Chance() && fs::exists(file)) fs::remove(file);
        // Write takes a path below the test folder, so the drawn folder is made relative first:
        // "extra" with draw 1 gives "extra/new1.txt". With three names in use, a draw can hit a
        // file that is already there.
        m_folder.Write(fs::relative(AnyDiskEntry(true), m_folder.Path()).string() + "/new" +
                           std::to_string(Pick(3)) + ".txt",
                       "new");
        Frame().ExecuteCommand(Chance() ? Command_RefreshFiles : Command_AddNewFiles);
        break;
      }
      case 9:
        // Pick must not be called for an empty list.
        if (List().topLevelItemCount() > 0) {
          QTreeWidgetItem* row = List().topLevelItem(int(Pick(size_t(List().topLevelItemCount()))));
          // The row has to be scrolled into view first, or its rectangle may lie outside the
          // viewport and the double click would miss it.
          List().scrollToItem(row);
          QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, List().visualItemRect(row).center());
        }
        break;
      case 10: {
        // Saved and opened again: nothing of the former views may live on.
        if (!Doc()->DoSave(m_project, true)) break;
        Frame().ExecuteCommand(Command_FileClose);
        ASSERT_EQ(Doc(), nullptr);
        m_app->OpenDocumentFile(m_project);
        // The check after this step uses Doc() without a null test and the next steps need both
        // views, so a fresh project takes over when opening gives no document.
        if (Doc() == nullptr) NewProject("Mod", {"Data", "Data", m_roots[0]});
        break;
      }
      case 11:
        if (List().GetTocIndex() != ArchiveFileCtrl::kNoTOC) List().DropPaths({AnyDiskEntry(Chance())});
        break;
    }
    // Work that the edit left in the event queue runs before the views are compared.
    QApplication::processEvents();
  }

  // The tree is the model's, and the list shows the folder selected in the tree.
  void ExpectViewsShowTheModel(int step) {
    // Fetched anew for each check, because a step may have closed the document and opened another.
    const ArchiveMemImage& image = Doc()->GetArchiveImage();
    std::string model;
    for (size_t i = 0; i < image.GetTOCCount(); ++i) {
      model += image.GetTOC(i)->m_name + "\n";
      DumpFolders(image.GetTOC(i)->m_rootFolder, 1, model);
    }
    std::string tree;
    for (int i = 0; i < Tree().topLevelItemCount(); ++i) DumpItems(Tree().topLevelItem(i), 0, tree);
    // One text comparison covers names, nesting and order at once.
    ASSERT_EQ(tree, model) << "step " << step;

    // Without a TOC to show, the list must have no rows, and there is no folder to look up.
    if (List().GetTocIndex() == ArchiveFileCtrl::kNoTOC) {
      ASSERT_EQ(List().topLevelItemCount(), 0) << "step " << step;
      return;
    }
    // Null means that the list still shows a folder the model no longer has.
    const ProjectFolder* shown = image.GetProjectFolder(List().GetTocIndex(), List().GetShownPath());
    ASSERT_NE(shown, nullptr) << "step " << step;
    // Subfolders and files both get a row. The count is compared here, not the names.
    ASSERT_EQ(size_t(List().topLevelItemCount()), shown->m_folders.size() + shown->m_files.size()) << "step " << step;
    const QList<QTreeWidgetItem*> selected = Tree().selectedItems();
    ASSERT_EQ(selected.size(), 1) << "step " << step;
    // Paths are compared without regard to letter case, so a difference in case is no failure.
    ASSERT_TRUE(host::EqualsNoCase(Tree().PathOfItem(selected.first()), List().GetShownPath())) << "step " << step;
  }

  std::vector<std::string> m_roots;
  std::string m_project;
  // The fixed seed makes the engine yield the same numbers in each run. What they select also
  // depends on the order in which the directories are listed.
  std::mt19937 m_random{20};
};

TEST_F(ProjectEditSequenceTest, ViewsFollowEveryEdit) {
  for (int step = 0; step < 400; ++step) {
    // A fatal assertion in a helper just returns from that helper. This wrapper ends the test at
    // the first bad step, before more edits run on a broken state.
    ASSERT_NO_FATAL_FAILURE(Step()) << "step " << step;
    ASSERT_NO_FATAL_FAILURE(ExpectViewsShowTheModel(step));
    // A dialog that was scripted but never opened shows up here, at the step that queued it.
    ASSERT_TRUE(m_script.Finished()) << "step " << step;
  }
}

}  // namespace
