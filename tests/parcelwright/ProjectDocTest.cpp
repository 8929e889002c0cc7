/*
 * Tests the project document through the main window: creating, opening, saving and closing
 * projects, and the dialogs that edit an archive and its tables of contents. A test queues dialog
 * steps in m_script and answers or file choices in m_prompt, runs a frame command, then compares
 * the messages, the modified flag and the tree. The queues must be filled before the command,
 * which opens its dialogs while it runs. Failed saves are checked for their stated cause and for
 * leaving the project modified. The dialog tests at the end build their dialogs directly, without
 * a project.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>
#include <filesystem>
#include <functional>

#include "ProjectTest.h"
#include "support/FileSizeLimit.h"
#include "app/NewFileDlg.h"
#include "frame/CommandIds.h"
#include "frame/MDSDIDocTemplate.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/EditArchiveDlg.h"
#include "projectdoc/EditTOCDlg.h"
#include "projectdoc/NewArchiveDlg.h"
#include "projectdoc/NewTOCDlg.h"

namespace {

namespace fs = std::filesystem;

class ProjectDocTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_root = m_folder.MakeFolder("mod");
    // The file lies in a subfolder, so a tree over the root gets a nested folder to show.
    m_folder.Write("mod/a/one.txt", std::string(300, '1'));
  }
  // A saved project with one TOC over the root and its file.
  std::string SavedProject() {
    ArchiveMemImage image;
    image.SetArchiveName("Saved");
    // These checks are EXPECT and not ASSERT because ASSERT returns without a value, which a
    // function returning a string can't do.
    EXPECT_TRUE(image.CreateTOC("Data", "Data", m_root, m_prompt));
    EXPECT_EQ(image.AddProjectFile(0, m_root + "/a/one.txt"), ArchiveMemImage::AddFile_Added);
    const std::string path = m_folder / "saved.arciv";
    EXPECT_TRUE(ProjectFileIO::SaveProjectFile(image, path));
    return path;
  }

  std::string m_root;
};

TEST_F(ProjectDocTest, TheProjectMenuStandsWhileAProjectIsOpen) {
  NewProject("Mod", {"Data", "Data", m_root});
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Archive", "&Help"}));
  // Index 1 is the Archive menu, which stands between File and Help while a project is open.
  const QMenu* menu = Frame().menuBar()->actions()[1]->menu();
  std::vector<std::string> entries;
  for (const QAction* action : menu->actions()) {
    // Separators are recorded as "-" so that their places are compared along with the entries.
    entries.push_back(action->isSeparator() ? "-" : action->text().toStdString() + " / " + action->statusTip().toStdString());
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"&Archive Info / Edit archive information",
                                               "New &TOC / Create new table of contents in the archive", "-",
                                               "&Refresh Files / Refresh files in the archive",
                                               "Add &New Files / Add the files below the TOC root folders that the "
                                               "project does not hold",
                                               "-",
                                               "&Build Archive / Build archive from the files",
                                               "Make &Installer Package... / Make a self-extracting installer that "
                                               "carries the archive"}));
  for (int command : {Command_ArchiveInfo, Command_NewTOC, Command_RefreshFiles, Command_BuildArchive,
                      Command_MakeInstallerPackage, Command_FileSave, Command_FileSaveAs}) {
    EXPECT_TRUE(Enabled(command)) << command;
  }

  // A new project counts as modified, so closing asks about saving; No discards it and lets the
  // close go on.
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
}

TEST_F(ProjectDocTest, CancelledNameLeavesNoDocument) {
  // Accepting at once takes the type that is selected when the dialog opens, so the cancel falls
  // in the second dialog. By then creation has begun, and the view, the document, the caption and
  // the menus must all be as before.
  m_script.Then<NewFileDlg>([](NewFileDlg& dialog) { dialog.accept(); });
  m_script.Then<NewArchiveDlg>([](NewArchiveDlg& dialog) { dialog.reject(); });
  Frame().ExecuteCommand(Command_FileNew);
  EXPECT_EQ(Frame().FindView(), nullptr);
  EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocument(), nullptr);
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright");
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
}

TEST_F(ProjectDocTest, OpenShowsTheProjectUnmodified) {
  const std::string path = SavedProject();
  ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(Doc()->GetArchiveImage().GetArchiveName(), "Saved");
  EXPECT_EQ(TreeText(), "Data [0]\n  a [2]\n");
  // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as it was set,
  // whether or not the mark is showing.
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - saved.arciv[*]");
  // "Loading..." stood in the status bar only while loading.
  EXPECT_EQ(Frame().GetMessageText(), "Ready");
}

TEST_F(ProjectDocTest, FileDialogsStartInTheDocumentsFolder) {
  Frame().ExecuteCommand(Command_FileOpen);
  EXPECT_EQ(m_prompt.asked.back().start, "");
  ASSERT_NE(m_app->OpenDocumentFile(SavedProject()), nullptr);
  for (int command : {Command_FileOpen, Command_FileSaveAs, Command_BuildArchive}) {
    // No choice is queued, so each command ends at its file dialog and the test looks at nothing
    // but the start folder.
    Frame().ExecuteCommand(command);
    EXPECT_EQ(m_prompt.asked.back().start, m_folder.Path() + "/") << command;
  }
  // One dialog came before the project was opened and three after it.
  EXPECT_EQ(m_prompt.asked.size(), 4u);
}

// What the desktop entry runs on a double click: the panes are laid out as for File Open.
TEST_F(ProjectDocTest, AnUntitledProjectSavesBesideItsRootFolder) {
  NewProject("Mod", {"Data", "Data", m_root});
  Frame().ExecuteCommand(Command_FileSaveAs);
  Frame().ExecuteCommand(Command_BuildArchive);
  ASSERT_EQ(m_prompt.asked.size(), 2u);
  // The project has no path yet, so the start folder is the parent of its root: for <folder>/mod
  // that is <folder>/.
  EXPECT_EQ(m_prompt.asked[0].start, m_folder.Path() + "/");
  EXPECT_EQ(m_prompt.asked[1].start, m_folder.Path() + "/");
}

TEST_F(ProjectDocTest, ProjectNamedOnTheCommandLineOpensWithATreeAThirdWide) {
  const std::string path = SavedProject();
  // The fixture has the program running already, so it is stopped and started again with the path
  // as its argument.
  Stop();
  ASSERT_TRUE(Start({path}));
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - saved.arciv[*]");
  // The pane widths are read after the pending events have run, since the layout settles in them.
  QApplication::processEvents();
  const auto* splitter = qobject_cast<QSplitter*>(Frame().FindView());
  ASSERT_NE(splitter, nullptr);
  const int width = Frame().centralWidget()->width();
  ASSERT_GT(width, 600);
  // Eight pixels of slack allow for the splitter handle and rounding: in a window 900 wide, a tree
  // of 292 to 308 passes.
  EXPECT_NEAR(splitter->sizes()[0], width / 3, 8);
  EXPECT_GT(List().columnWidth(ArchiveFileCtrl::Column_Name), List().width() / 3);
}

// An event filter that counts the frame's changes of its modified mark.
class ModifiedChanges : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ModifiedChange) ++count;
    // Returning false passes the event on to the frame, so counting does not change its behaviour.
    return false;
  }
};

TEST_F(ProjectDocTest, TheCaptionMarksUnsavedChanges) {
  ASSERT_NE(m_app->OpenDocumentFile(SavedProject()), nullptr);
  // The first idle pass brings the mark in line with the opened document, before the counting
  // starts.
  m_app->RunIdle();
  EXPECT_FALSE(Frame().isWindowModified());
  // Idle time sets the mark only when it changes: each setting retitles the window,
  // which the window manager answers with events, and so on without end.
  ModifiedChanges changes;
  Frame().installEventFilter(&changes);
  for (int i = 0; i < 3; ++i) m_app->RunIdle();
  EXPECT_EQ(changes.count, 0);
  // Refreshing marks the project as modified even though no file on disk has changed.
  Frame().ExecuteCommand(Command_RefreshFiles);
  m_app->RunIdle();
  EXPECT_TRUE(Frame().isWindowModified());
  Frame().ExecuteCommand(Command_FileSave);
  m_app->RunIdle();
  EXPECT_FALSE(Frame().isWindowModified());
  // One change sets the mark after the refresh and one clears it after the save. The idle passes
  // in between add none.
  EXPECT_EQ(changes.count, 2);
  Frame().removeEventFilter(&changes);
}

// The target and the cause are functions because their paths lie in the test's temporary folder,
// which does not exist yet when the parameters are made.
struct FailedSaveCase {
  const char* name;
  std::function<std::string(TempFolder&)> target;  // where the project is saved
  std::function<std::string(TempFolder&)> cause;
};

class FailedSaveTest : public ProjectDocTest, public testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSaveTest, SaysWhyAndKeepsTheChanges) {
  NewProject("Mod", {"Data", "Data", m_root});
  // Calling target() also creates the obstacle, so it has to run before the save.
  const std::string target = GetParam().target(m_folder);
  m_prompt.choices.push_back(target);
  Frame().ExecuteCommand(Command_FileSaveAs);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The project could not be saved to " + target + ". " +
                                                     GetParam().cause(m_folder)});
  EXPECT_TRUE(Doc()->IsModified());
  // A failed Save As must not give the document the path it could not write.
  EXPECT_EQ(Doc()->GetPathName(), "");
  EXPECT_NE(WarningsLog().find("Lua file (Tool:" + target + ") could not be opened!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, FailedSaveTest,
    testing::Values(
        FailedSaveCase{"ReadOnlyFile",
                       [](TempFolder& folder) {
                         const std::string path = folder.Write("locked.arciv", "Archive = {}");
                         // The write permission is taken from owner, group and others, which makes
                         // the file read-only for each of them.
                         fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                                         fs::perm_options::remove);
                         return path;
                       },
                       [](TempFolder&) { return std::string("The file is read-only."); }},
        FailedSaveCase{"FolderInTheWay", [](TempFolder& folder) { return folder.MakeFolder("taken.arciv"); },
                       [](TempFolder&) { return std::string("A folder is in the way."); }},
        FailedSaveCase{"NoSuchFolder", [](TempFolder& folder) { return folder / "gone/mod.arciv"; },
                       [](TempFolder& folder) { return "The folder " + folder / "gone" + " does not exist."; }}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) { return std::string(info.param.name); });

TEST_F(ProjectDocTest, AFullDiskFailsTheSaveWithItsCause) {
  // A project much longer than the limit, which the log stays below.
  for (int i = 0; i < 300; ++i) m_folder.Write("mod/many/file" + std::to_string(i) + ".txt", "x");
  NewProject("Mod", {"Data", "Data", m_root});
  Doc()->AddPaths(0, {m_root});
  const std::string target = m_folder / "full.arciv";
  {
    // The inner block ends this object's lifetime right after the save, before the checks look at
    // the disk and the log.
    const FileSizeLimit full(16384);
    EXPECT_FALSE(Doc()->DoSave(target, true));
  }
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"The project could not be saved to " + target +
                                                     ". The file is too large for the file system."});
  // A save that breaks off midway must not leave a partial project file behind.
  EXPECT_FALSE(fs::exists(target));
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_NE(WarningsLog().find("Lua file (Tool:" + target + ") could not be opened!"), std::string::npos);
}

TEST_F(ProjectDocTest, CloseWhoseSaveFailsSaysSoAndKeepsTheWindow) {
  NewProject("Mod", {"Data", "Data", m_root});
  const std::string taken = m_folder.MakeFolder("taken.arciv");
  // Yes on an untitled project leads on to a file dialog, so a path is queued as well. It names an
  // existing folder, which makes the save fail.
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  m_prompt.choices.push_back(taken);
  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Save changes to Untitled?",
                                                      "The project could not be saved to " + taken +
                                                          ". A folder is in the way."}));
  // The failed save stops the close; otherwise the user's changes would be lost.
  ASSERT_NE(Doc(), nullptr);
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(ProjectDocTest, ANewProjectHoldsTheFilesBelowItsRoot) {
  m_folder.Write("mod/Big Folder/Two Words.TXT", std::string(300, '2'));
  m_folder.Write("mod/empty.dat", "");
  // A link without a target shows up when the folder is listed but can't be opened as a file. It
  // stands for the files that get left out.
  fs::create_symlink(m_folder / "missing", m_root + "/dangling.txt");
  bool checked = false;
  std::string label;
  m_script.Then<NewFileDlg>([](NewFileDlg& dialog) { dialog.accept(); });
  m_script.Then<NewArchiveDlg>([](NewArchiveDlg& dialog) { dialog.accept(); });
  m_script.Then<NewTOCDlg>([&](NewTOCDlg& dialog) {
    // Read before anything is set, so this records the state in which the dialog offers the box.
    checked = dialog.GetAddFilesBox()->isChecked();
    label = dialog.GetAddFilesBox()->text().toStdString();
    dialog.GetNameEdit()->setText(QStringLiteral("Data"));
    dialog.GetAliasEdit()->setText(QStringLiteral("Data"));
    dialog.GetRootEdit()->setText(QString::fromStdString(m_root));
    dialog.accept();
  });
  Frame().ExecuteCommand(Command_FileNew);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_TRUE(checked);
  EXPECT_EQ(label, "Add the files below the root folder");
  EXPECT_NE(TreeItem(m_root + "/a/"), nullptr);
  EXPECT_NE(TreeItem(m_root + "/Big Folder/"), nullptr);
  size_t files = 0;
  Doc()->GetArchiveImage().GetTOC(0)->m_rootFolder.ForEachFile([&files](const ProjectFile&) { ++files; });
  // The three are a/one.txt, Big Folder/Two Words.TXT and empty.dat. An empty file counts, while
  // the dangling link does not.
  EXPECT_EQ(files, 3u);
  // What init leaves out, named the same way.
  const std::string leftOut = "File " + m_root + "/dangling.txt not added. File not found.";
  // The user gets one message for the whole run, with a count and the files left out; the log
  // carries the same line.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"1 file left out:\n" + leftOut});
  EXPECT_NE(WarningsLog().find(leftOut), std::string::npos);

  // New TOC leaves its TOC empty when told to.
  const std::string extra = m_folder.MakeFolder("extra");
  m_folder.Write("extra/x.txt", "x");
  m_script.Then<NewTOCDlg>([&](NewTOCDlg& dialog) {
    dialog.GetNameEdit()->setText(QStringLiteral("Extra"));
    dialog.GetAliasEdit()->setText(QStringLiteral("Data"));
    dialog.GetRootEdit()->setText(QString::fromStdString(extra));
    // x.txt lies directly in the new root, so if the box were ignored it would appear in m_files
    // below.
    dialog.GetAddFilesBox()->setChecked(false);
    dialog.accept();
  });
  Frame().ExecuteCommand(Command_NewTOC);
  EXPECT_TRUE(Doc()->GetArchiveImage().GetTOC(1)->m_rootFolder.m_files.empty());
}

TEST_F(ProjectDocTest, CancelInTheNewTOCDialogAbandonsTheNewProject) {
  m_script.Then<NewFileDlg>([](NewFileDlg& dialog) { dialog.accept(); });
  m_script.Then<NewArchiveDlg>([](NewArchiveDlg& dialog) { dialog.accept(); });
  m_script.Then<NewTOCDlg>([&](NewTOCDlg& dialog) {
    // The first dialog is accepted with a root that does not exist. That brings the error message
    // and then the dialog again, which is why a second step follows to cancel it.
    dialog.GetRootEdit()->setText(QString::fromStdString(m_folder / "nowhere"));
    dialog.GetNameEdit()->setText(QStringLiteral("Data"));
    dialog.GetAliasEdit()->setText(QStringLiteral("Data"));
    dialog.accept();
  });
  m_script.Then<NewTOCDlg>([](NewTOCDlg& dialog) { dialog.reject(); });
  Frame().ExecuteCommand(Command_FileNew);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid directory specified for Table of Contents Root Folder"});
  EXPECT_EQ(Frame().FindView(), nullptr);
  // Giving up at the second attempt must undo the whole new project, not just its table of
  // contents.
  EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocument(), nullptr);
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
}

TEST_F(ProjectDocTest, FilesThatAreNoProjectDoNotOpen) {
  const std::string details = " (details in " + m_folder / "work/warnings.log" + ").";
  // The first text breaks off and so does not run at all. The second one runs but sets no Archive
  // table, and gets a different message.
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"broken.arciv", "Archive = { ArchiveName = ", "Not a project file: its text does not run" + details},
      {"notable.arciv", "Something = { }",
       "Not a project file: it does not set a complete \"Archive\" table" + details},
  };
  for (const auto& [name, text, cause] : cases) {
    // Cleared so that each case is compared with its own message alone.
    m_prompt.messages.clear();
    const std::string path = m_folder.Write(name, text);
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr) << name;
    // The real path, and why.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error loading file: '" + path + "'. " + cause}) << name;
    EXPECT_EQ(Frame().FindView(), nullptr) << name;
    EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright") << name;
    EXPECT_EQ(Frame().GetMessageText(), "Ready") << name;
  }
}

TEST_F(ProjectDocTest, SavingOverAReadOnlyFileFailsAndTheProjectStaysModified) {
  const std::string path = SavedProject();
  const std::string before = ReadWholeFile(path);
  ASSERT_NE(m_app->OpenDocumentFile(path), nullptr);
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // The refresh makes the project modified, so the flag checked after the failed save has
  // something to lose.
  Frame().ExecuteCommand(Command_RefreshFiles);
  Frame().ExecuteCommand(Command_FileSave);
  EXPECT_TRUE(Doc()->IsModified());
  // The old content must survive, so a failed save may not empty or cut the file it was meant to
  // replace.
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_NE(WarningsLog().find("Lua file (Tool:" + path + ") could not be opened!"), std::string::npos);
}

TEST_F(ProjectDocTest, ArchiveInfoChangesTheName) {
  NewProject("Mod", {"Data", "Data", m_root});
  // Creating the project leaves it modified. Clearing the flag here ties the later check to the
  // dialog alone.
  Doc()->SetModifiedFlag(false);
  std::string shown;
  m_script.Then<EditArchiveDlg>([&shown](EditArchiveDlg& dialog) {
    shown = dialog.GetName();
    dialog.GetNameEdit()->setText(QStringLiteral("Renamed"));
    dialog.accept();
  });
  Frame().ExecuteCommand(Command_ArchiveInfo);
  EXPECT_EQ(shown, "Mod");
  EXPECT_EQ(Doc()->GetArchiveImage().GetArchiveName(), "Renamed");
  EXPECT_TRUE(Doc()->IsModified());

  Doc()->SetModifiedFlag(false);
  // The cancelled dialog is the counterpart: the flag stays clear because nothing was accepted.
  m_script.Then<EditArchiveDlg>([](EditArchiveDlg& dialog) { dialog.reject(); });
  Frame().ExecuteCommand(Command_ArchiveInfo);
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ProjectDocTest, NewTOCAfterOkCountsAsAChangeEvenWhenRefused) {
  NewProject("Mod", {"Data", "Data", m_root});
  Doc()->SetModifiedFlag(false);
  // A name that differs only in case is refused by the model.
  ScriptTOCDialog({"DATA", "Data", m_root});
  Frame().ExecuteCommand(Command_NewTOC);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Can't create new Table of Contents, already one with this name"});
  // Pressing OK sets the flag whatever the model answers, so the project is modified although the
  // tree below is unchanged.
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(TreeText(), "Data [0]\n");

  ScriptTOCDialog({"Locale", "Data", m_folder.MakeFolder("locale")});
  // The same command is reached here from the tree's context menu, with no item given.
  ContextCommand(Tree(), nullptr, Command_TreeNewTOC);
  EXPECT_EQ(TreeText(), "Data [0]\nLocale [0]\n");

  Doc()->SetModifiedFlag(false);
  m_script.Then<NewTOCDlg>([](NewTOCDlg& dialog) { dialog.reject(); });
  Frame().ExecuteCommand(Command_NewTOC);
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ProjectDocTest, ClosingAModifiedProjectAsksToSave) {
  NewProject("Mod", {"Data", "Data", m_root});
  // Cancel at the save question calls off the close as well, so the document remains.
  m_prompt.answers.push_back(UserPrompt::Answer_Cancel);
  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_NE(Doc(), nullptr);
}

TEST(ProjectDialogsTest, NameDialogsShowTheirCaptionLabelAndLimit) {
  NewArchiveDlg create;
  EditArchiveDlg edit("Current");
  // The list type is spelled out because the two pointers differ in type and no common element
  // type would be deduced from them.
  for (ArchiveNameDlg* dialog : std::initializer_list<ArchiveNameDlg*>{&create, &edit}) {
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Edit Archive");
    EXPECT_EQ(dialog->GetNameEdit()->maxLength(), 63);
    std::vector<std::string> labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) labels.push_back(label->text().toStdString());
    EXPECT_EQ(labels, std::vector<std::string>{"Name:"});
  }
  EXPECT_EQ(create.GetName(), "");
  EXPECT_EQ(edit.GetName(), "Current");
}

class TOCDialogTest : public ProjectTest {};

TEST_F(TOCDialogTest, FieldsLabelsAndLimits) {
  NewTOCDlg create({"Data", "Alias", "/root"});
  EditTOCDlg edit({"Data", "Alias", "/root"});
  EXPECT_EQ(create.windowTitle().toStdString(), "New Table of Contents");
  EXPECT_EQ(edit.windowTitle().toStdString(), "Edit Table of Contents");
  for (TOCDlg* dialog : std::initializer_list<TOCDlg*>{&create, &edit}) {
    EXPECT_EQ(dialog->GetNameEdit()->maxLength(), 63);
    EXPECT_EQ(dialog->GetAliasEdit()->maxLength(), 63);
    EXPECT_EQ(dialog->GetRootEdit()->maxLength(), 255);
    EXPECT_EQ(dialog->GetBrowseButton()->text().toStdString(), "Browse...");
    std::vector<std::string> labels;
    for (const QLabel* label : dialog->findChildren<QLabel*>()) labels.push_back(label->text().toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Name:", "Alias (Data):", "Root Folder:"}));
    EXPECT_EQ(dialog->GetFields().rootPath, "/root");
  }
}

TEST_F(TOCDialogTest, NewBrowsePicksARootWithoutAStartFolder) {
  NewTOCDlg dialog({"Data", "Data", "/typed"});
  // Nothing is queued in the prompt, which acts as a cancelled folder choice, so the typed path
  // has to stay.
  dialog.GetBrowseButton()->click();
  EXPECT_EQ(dialog.GetFields().rootPath, "/typed");
  m_prompt.choices.push_back(m_folder / "chosen");
  dialog.GetBrowseButton()->click();
  EXPECT_EQ(dialog.GetFields().rootPath, m_folder / "chosen");
  ASSERT_EQ(m_prompt.asked.size(), 2u);
  EXPECT_EQ(m_prompt.asked[1].caption, "Choose Root Folder");
  // The start folder stays empty even though the field held a path when the button was clicked.
  EXPECT_EQ(m_prompt.asked[1].start, "");
  EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(TOCDialogTest, ATypedRootIsAskedAboutAsBrowseIs) {
  const std::string question =
      "Are you sure you want to change the Root Folder?\nAny files outside the new root will be removed.";
  EditTOCDlg dialog({"Data", "Data", "/former/"});
  // The dialog is shown without its own event loop, so isVisible() later tells whether accept()
  // closed it.
  dialog.show();
  // The same root, with or without its separator, drops nothing.
  dialog.GetRootEdit()->setText(QStringLiteral("/former"));
  dialog.accept();
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);

  // Shown again because the accept before it has hidden the dialog.
  dialog.show();
  dialog.GetRootEdit()->setText(QStringLiteral("/former/sub"));
  // No keeps the dialog open with the typed text, so the user can correct it or accept again.
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  dialog.accept();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{question});
  EXPECT_TRUE(dialog.isVisible());

  // The earlier No is not remembered: the second accept asks the same question once more, which
  // gives the two messages below.
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  dialog.accept();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{question, question}));
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(TOCDialogTest, EditBrowseAsksFirstAndStartsAtTheFormerRoot) {
  EditTOCDlg dialog({"Data", "Data", "/former/"});
  // The question comes before the folder dialog, so after No the list of asked folders must still
  // be empty.
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  dialog.GetBrowseButton()->click();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to change the Root Folder?\n"
                                                     "Any files outside the new root will be removed."});
  EXPECT_EQ(m_prompt.messages[0].buttons, UserPrompt::Buttons_YesNo);
  EXPECT_TRUE(m_prompt.asked.empty());

  // The text is changed to show that browsing starts at the root the dialog was opened with and
  // not at what has been typed since.
  dialog.GetRootEdit()->setText(QStringLiteral("/typed"));
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  m_prompt.choices.push_back("/chosen");
  dialog.GetBrowseButton()->click();
  ASSERT_EQ(m_prompt.asked.size(), 1u);
  EXPECT_EQ(m_prompt.asked[0].caption, "Choose Root Folder");
  EXPECT_EQ(m_prompt.asked[0].start, "/former/");
  EXPECT_EQ(dialog.GetFields().rootPath, "/chosen");
}

}  // namespace
