/*
 * Takes one project through its whole life in a single test: created by dialogs, filled from a
 * folder on disk, saved, closed, opened again and built into an archive. The archive is then
 * extracted, and its contents and storage types are compared with what was written to disk at the
 * start. Stages depend on the ones before them, so their order is fixed. Dialog handlers and
 * prompt answers are queued ahead of the command that uses them.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <map>

#include "ProjectTest.h"
#include "app/NewFileDlg.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"
#include "frame/CommandIds.h"
#include "frame/MDSDIDocTemplate.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/CreateArchiveDlg.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/NewArchiveDlg.h"
#include "projectdoc/NewTOCDlg.h"
#include "viewer/ArchiveView.h"

namespace {

namespace fs = std::filesystem;

// Every file of an archive by its lower-case path, with its contents and storage type.
std::map<std::string, std::pair<std::string, int>> ArchiveContent(const std::string& archivePath,
                                                                  const std::string& scratch) {
  std::map<std::string, std::pair<std::string, int>> content;
  const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
  // An archive that does not open gives an empty map, which then differs from the expected one.
  if (!archive) return content;
  ArchiveExtraction extraction(*archive, scratch);
  // A failed extraction ends the loop as well; files it did not write are missing from the map and
  // so show up in the comparison.
  for (;;) {
    const ArchiveExtraction::StepResult step = extraction.Step();
    if (step == ArchiveExtraction::Step_Finished || step == ArchiveExtraction::Step_Failed) break;
  }
  // The types are looked up by bare file name, without the folder. Two files of one name in
  // different folders would share an entry and the later one would win, so the names in the
  // fixture have to differ.
  std::map<std::string, int> types;
  for (FileIterator file = archive->File_begin(); file != archive->File_end(); ++file) {
    types[file.GetName()] = file.GetCompressionType();
  }
  for (const auto& entry : fs::recursive_directory_iterator(scratch)) {
    if (!entry.is_regular_file()) continue;
    // The key is the path below the scratch folder, such as "art/grass.tga". Whatever lies there
    // is taken in, so the folder must be empty before the extraction.
    content[fs::relative(entry.path(), scratch).string()] = {ReadWholeFile(entry.path().string()),
                                                             types[entry.path().filename().string()]};
  }
  return content;
}

class ProjectRoadTest : public ProjectTest {
 protected:
  // The names mix upper and lower case on purpose of the later checks: the views keep the case,
  // while the built archive is expected to hold lower-case paths. The file sizes all differ, so
  // swapped contents cannot pass unnoticed.
  void SetUp() override {
    ProjectTest::SetUp();
    m_root = m_folder.MakeFolder("mod");
    m_folder.Write("mod/Readme.TXT", std::string(200, 'r'));
    m_folder.Write("mod/Art/Grass.tga", std::string(50, 'g'));
    m_folder.Write("mod/Art/Textures/Rock.TGA", std::string(3000, 'k'));
    m_folder.Write("mod/Scripts/Main.LUA", std::string(5000, 'l'));
    m_folder.Write("mod/Sound/Voice.WAV", std::string(4000, 'v'));
    // A folder without files gets no line in the tree expected after Add Folder, nor an entry in
    // the archive.
    m_folder.MakeFolder("mod/Empty");
  }

  std::string m_root;
};

// ASSERT guards the results that later lines dereference or build on, such as the document and the
// saved file; the remaining checks use EXPECT, so one run reports as many differences as it can.
TEST_F(ProjectRoadTest, NewProjectAddFolderSaveReopenBuild) {
  // New: the name, then the TOC dialog until the model takes a TOC; this TOC starts
  // empty.
  std::vector<TOCFields> shown;
  // Records the fields as the dialog opens, before the handler changes them, which shows what it
  // carries over from a refused attempt.
  const auto keep = [&shown](NewTOCDlg& dialog) { shown.push_back(dialog.GetFields()); };
  m_script.Then<NewFileDlg>([](NewFileDlg& dialog) { dialog.accept(); });
  m_script.Then<NewArchiveDlg>([](NewArchiveDlg& dialog) {
    dialog.GetNameEdit()->setText(QStringLiteral("Sample Mod"));
    dialog.accept();
  });
  m_script.Then<NewTOCDlg>([&](NewTOCDlg& dialog) {
    keep(dialog);
    dialog.GetNameEdit()->setText(QStringLiteral("Data"));
    dialog.GetAliasEdit()->setText(QStringLiteral("Data"));
    // This folder was never made, so the model refuses the TOC and the dialog comes up a second
    // time.
    dialog.GetRootEdit()->setText(QString::fromStdString(m_folder / "nowhere"));
    dialog.accept();
  });
  m_script.Then<NewTOCDlg>([&](NewTOCDlg& dialog) {
    keep(dialog);
    // Name and alias are left alone here: they must still hold what the first attempt entered.
    dialog.GetRootEdit()->setText(QString::fromStdString(m_root));
    dialog.GetAddFilesBox()->setChecked(false);
    dialog.accept();
  });
  // The four handlers above are queued in the order in which the dialogs appear.
  Frame().ExecuteCommand(Command_FileNew);
  QApplication::processEvents();

  ASSERT_NE(Doc(), nullptr);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].name, "");
  EXPECT_EQ(shown[1].name, "Data");
  EXPECT_EQ(shown[1].alias, "Data");
  EXPECT_EQ(shown[1].rootPath, m_folder / "nowhere");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Invalid directory specified for Table of Contents Root Folder"});
  EXPECT_TRUE(Doc()->IsModified());
  // The "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it as written, so
  // it is there for a saved document too, and the modified state needs its own check.
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - Untitled[*]");
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Archive", "&Help"}));
  EXPECT_EQ(Doc()->GetArchiveImage().GetArchiveName(), "Sample Mod");
  EXPECT_EQ(TreeText(), "Data [0]\n");

  // Add Folder on the TOC, starting at its root.
  m_prompt.choices.push_back(m_root);
  ContextCommand(Tree(), Tree().topLevelItem(0), Command_AddFolder);
  EXPECT_EQ(m_prompt.asked.back().caption, "Folder To Add");
  EXPECT_EQ(m_prompt.asked.back().start, m_root + "/");
  EXPECT_EQ(TreeText(),
            "Data [0]\n"
            "  Art [2]\n"
            "    Textures [2]\n"
            "  Scripts [2]\n"
            "  Sound [2]\n");
  // Taken before an item is selected, because TreeText marks selected items with " *" and the tree
  // after reopening is expected to have no mark.
  const std::string savedTree = TreeText();

  Tree().setCurrentItem(Tree().topLevelItem(0));
  // Folders come before files and have no size or storage. The last number is the row's image. The
  // 200 bytes of Readme.TXT show as 1 KB, not 0.
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Art||Folder||2", "Scripts||Folder||2", "Sound||Folder||2",
                                                  "Readme.TXT|1 KB|File|Compress Stream|5"}));

  // Save As names the file with the project's extension.
  m_prompt.choices.push_back(m_folder / "sample");
  Frame().ExecuteCommand(Command_FileSaveAs);
  const std::string projectPath = m_folder / "sample.arciv";
  ASSERT_TRUE(fs::exists(projectPath));
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - sample.arciv[*]");
  // A copy rather than a reference, since the document it comes from is closed before the
  // comparison.
  const ArchiveMemImage saved = Doc()->GetArchiveImage();

  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(Frame().FindView(), nullptr);
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright");

  // Open brings back the same tree, sizes and storage.
  m_prompt.choices.push_back(projectPath);
  Frame().ExecuteCommand(Command_FileOpen);
  ASSERT_NE(Doc(), nullptr);
  QApplication::processEvents();
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_TRUE(Doc()->GetArchiveImage() == saved);
  EXPECT_EQ(TreeText(), savedTree);
  // Folder paths are given with a slash at the end.
  Tree().setCurrentItem(TreeItem(m_root + "/Scripts/"));
  // Sizes are cut to whole KB: 5000 / 1024 is 4.88 and shows as 4, and the 4000 bytes of Voice.WAV
  // show as 3.
  EXPECT_EQ(ListRows(), std::vector<std::string>{"Main.LUA|4 KB|File|Compress Buffer|6"});
  Tree().setCurrentItem(TreeItem(m_root + "/Sound/"));
  EXPECT_EQ(ListRows(), std::vector<std::string>{"Voice.WAV|3 KB|File|Store|4"});

  // Build Archive: the archive holds every file, stored as the project says.
  std::string counter;
  int progress = 0;
  // These start at values that the checks below reject, so a handler that never ran cannot pass.
  bool cancelEnabled = true;
  m_script.Then<CreateArchiveDlg>(
      [&](CreateArchiveDlg& dialog) {
        counter = dialog.GetCounterLabel()->text().toStdString();
        progress = dialog.GetProgressBar()->value();
        cancelEnabled = dialog.GetCancelButton()->isEnabled();
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Creating Archive...");
        dialog.GetOkButton()->click();
      },
      [](CreateArchiveDlg& dialog) { return dialog.GetOkButton()->isEnabled(); });
  // The message about the invalid root folder is still in the list and would spoil the comparison
  // below.
  m_prompt.messages.clear();
  // One answer for each message of the build, in order. No to the second one keeps the project as
  // the active document.
  m_prompt.answers = {UserPrompt::Answer_Ok, UserPrompt::Answer_No};
  m_folder.MakeFolder("out");
  // Given without an extension; the file is expected as "sample.big".
  m_prompt.choices.push_back(m_folder / "out/sample");
  Frame().ExecuteCommand(Command_BuildArchive);
  const std::string archivePath = m_folder / "out/sample.big";
  EXPECT_EQ(m_prompt.asked.back().caption, "Build Archive");
  EXPECT_EQ(m_prompt.asked.back().start, m_folder.Path() + "/");
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Archive Created Successfully",
                                                      "Open the archive '" + archivePath + "' now?"}));
  EXPECT_EQ(counter, "Done Writing Archive...");
  EXPECT_EQ(progress, 10000);
  EXPECT_FALSE(cancelEnabled);
  QApplication::processEvents();
  // Doc() casts the active document to the project type, so the two would differ if an opened
  // archive had taken its place.
  EXPECT_EQ(Doc(), Frame().GetActiveDocument());

  const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->TestArchive());
  // The numbers match the storage shown in the list: 0 for Store, 1 for Compress Stream and 2 for
  // Compress Buffer. The map comparison also fails on a missing or an extra file.
  const std::map<std::string, std::pair<std::string, int>> expected = {
      {"readme.txt", {std::string(200, 'r'), 1}},        {"art/grass.tga", {std::string(50, 'g'), 0}},
      {"art/textures/rock.tga", {std::string(3000, 'k'), 1}}, {"scripts/main.lua", {std::string(5000, 'l'), 2}},
      {"sound/voice.wav", {std::string(4000, 'v'), 0}}};
  EXPECT_EQ(ArchiveContent(archivePath, m_folder.MakeFolder("extracted")), expected);
}

}  // namespace
