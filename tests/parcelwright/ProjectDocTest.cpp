#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <filesystem>

#include "ProjectTest.h"
#include "app/NewFileDlg.h"
#include "frame/CommandIds.h"
#include "frame/MDSDIDocTemplate.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"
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
    m_folder.Write("mod/a/one.txt", std::string(300, '1'));
  }
  // A saved project with one TOC over the root and its file.
  std::string SavedProject() {
    ArchiveMemImage image;
    image.SetArchiveName("Saved");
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
  const QMenu* menu = Frame().menuBar()->actions()[1]->menu();
  std::vector<std::string> entries;
  for (const QAction* action : menu->actions()) {
    entries.push_back(action->isSeparator() ? "-" : action->text().toStdString() + " / " + action->statusTip().toStdString());
  }
  EXPECT_EQ(entries, (std::vector<std::string>{"&Archive Info / Edit archive information",
                                               "New &TOC / Create new table of contents in the archive", "-",
                                               "&Refresh Files / Refresh files in the archive", "-",
                                               "&Build Archive / Build archive from the files"}));
  for (int command : {Command_ArchiveInfo, Command_NewTOC, Command_RefreshFiles, Command_BuildArchive, Command_FileSave,
                      Command_FileSaveAs}) {
    EXPECT_TRUE(Enabled(command)) << command;
  }

  m_prompt.answers.push_back(UserPrompt::Answer_No);
  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
}

TEST_F(ProjectDocTest, CancelledNameLeavesNoDocument) {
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
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - saved.arciv");
  // "Loading..." stood in the status bar only while loading.
  EXPECT_EQ(Frame().GetMessageText(), "Ready");
}

TEST_F(ProjectDocTest, FileDialogsStartInTheDocumentsFolder) {
  Frame().ExecuteCommand(Command_FileOpen);
  EXPECT_EQ(m_prompt.asked.back().start, "");
  ASSERT_NE(m_app->OpenDocumentFile(SavedProject()), nullptr);
  for (int command : {Command_FileOpen, Command_FileSaveAs, Command_BuildArchive}) {
    Frame().ExecuteCommand(command);
    EXPECT_EQ(m_prompt.asked.back().start, m_folder.Path() + "/") << command;
  }
  EXPECT_EQ(m_prompt.asked.size(), 4u);
}

TEST_F(ProjectDocTest, ProjectNamedOnTheCommandLineOpens) {
  const std::string path = SavedProject();
  Stop();
  ASSERT_TRUE(Start({path}));
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - saved.arciv");
}

TEST_F(ProjectDocTest, FilesThatAreNoProjectDoNotOpen) {
  const std::pair<const char*, const char*> cases[] = {
      {"broken.arciv", "Archive = { ArchiveName = "},
      {"notable.arciv", "Something = { }"},
  };
  for (const auto& [name, text] : cases) {
    m_prompt.messages.clear();
    const std::string path = m_folder.Write(name, text);
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr) << name;
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Error loading file: 'Tool:" + path + "'"}) << name;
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
  Frame().ExecuteCommand(Command_RefreshFiles);
  Frame().ExecuteCommand(Command_FileSave);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(ReadWholeFile(path), before);
  EXPECT_NE(WarningsLog().find("Lua file (Tool:" + path + ") could not be opened!"), std::string::npos);
}

TEST_F(ProjectDocTest, ArchiveInfoChangesTheName) {
  NewProject("Mod", {"Data", "Data", m_root});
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
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(TreeText(), "Data [0]\n");

  ScriptTOCDialog({"Locale", "Data", m_folder.MakeFolder("locale")});
  ContextCommand(Tree(), nullptr, Command_TreeNewTOC);
  EXPECT_EQ(TreeText(), "Data [0]\nLocale [0]\n");

  Doc()->SetModifiedFlag(false);
  m_script.Then<NewTOCDlg>([](NewTOCDlg& dialog) { dialog.reject(); });
  Frame().ExecuteCommand(Command_NewTOC);
  EXPECT_FALSE(Doc()->IsModified());
}

TEST_F(ProjectDocTest, ClosingAModifiedProjectAsksToSave) {
  NewProject("Mod", {"Data", "Data", m_root});
  m_prompt.answers.push_back(UserPrompt::Answer_Cancel);
  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_NE(Doc(), nullptr);
}

TEST(ProjectDialogsTest, NameDialogsShowTheirCaptionLabelAndLimit) {
  NewArchiveDlg create;
  EditArchiveDlg edit("Current");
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
  dialog.GetBrowseButton()->click();
  EXPECT_EQ(dialog.GetFields().rootPath, "/typed");
  m_prompt.choices.push_back(m_folder / "chosen");
  dialog.GetBrowseButton()->click();
  EXPECT_EQ(dialog.GetFields().rootPath, m_folder / "chosen");
  ASSERT_EQ(m_prompt.asked.size(), 2u);
  EXPECT_EQ(m_prompt.asked[1].caption, "Choose Root Folder");
  EXPECT_EQ(m_prompt.asked[1].start, "");
  EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(TOCDialogTest, EditBrowseAsksFirstAndStartsAtTheFormerRoot) {
  EditTOCDlg dialog({"Data", "Data", "/former/"});
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  dialog.GetBrowseButton()->click();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to change the Root Folder?\n"
                                                     "Any files outside the new root will be removed."});
  EXPECT_EQ(m_prompt.messages[0].buttons, UserPrompt::Buttons_YesNo);
  EXPECT_TRUE(m_prompt.asked.empty());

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
