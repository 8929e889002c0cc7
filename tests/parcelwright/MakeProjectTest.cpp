/*
 * Runs the Make Project command on a five-file archive open in the main window, then checks what
 * lands on disk, what the user is told and which document stays open. The fixture builds the
 * archive; a test opens it, queues prompt answers or a button press for the progress dialog, and
 * calls MakeProject. The queueing has to come first, because the command asks its questions and
 * shows its progress while it runs. Success, cancelling, a folder in use, a damaged file and a
 * project file that can't be written are covered.
 */
#include <QApplication>

#include <filesystem>

#include "AppTest.h"
#include "TestArchives.h"
#include "frame/CommandIds.h"
#include "frame/ProgressDlg.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "project/ProjectTreeDump.h"
#include "viewer/ArchiveView.h"

namespace {

namespace fs = std::filesystem;

class MakeProjectTest : public AppTest {
 protected:
  void SetUp() override {
    WritePipeline();
    // Tests rely on the order and number of these entries: five files give the "5/5" counter, and
    // index 1 is art/grass.tga, the one that gets damaged. The two TOC names become two folders
    // below the destination.
    m_archive = MakeArchive(m_folder, "content.big",
                            {{"Data", "readme.txt", "read me", ArchiveBuilder::CT_Store},
                             {"Data", "art/grass.tga", std::string(3000, 'g'), ArchiveBuilder::CT_StreamCompress},
                             {"Data", "art/rock.tga", std::string(20000, 'r'), ArchiveBuilder::CT_CompressBuffer},
                             {"Locale", "english.ucs", "words", ArchiveBuilder::CT_Store},
                             {"Locale", "sub/more.ucs", "more words", ArchiveBuilder::CT_StreamCompress}});
    // The folder is not created here, so the command starts without one unless a test writes below
    // it first.
    m_destination = m_folder / "made";
  }
  void OpenArchiveView() {
    ASSERT_TRUE(Start({m_archive}));
    ASSERT_NE(CurrentArchiveView(), nullptr);
  }
  // Make Project into the chosen folder; the window then opens the project, once the
  // command is over.
  void MakeProject() {
    m_prompt.choices.push_back(m_destination);
    Frame().ExecuteCommand(Command_MakeProject);
    // Runs the posted opening; without this pass the checks that follow would still find the
    // archive's document active.
    QApplication::processEvents();
  }
  // Null when the active document is not a project or when there is none, so tests assert on it
  // before use.
  CreateArchiveDoc* ProjectDoc() const { return dynamic_cast<CreateArchiveDoc*>(Frame().GetActiveDocument()); }

  std::string m_archive;
  std::string m_destination;
};

TEST_F(MakeProjectTest, TheProjectOpensInTheWindowOnceEveryFileIsExtracted) {
  OpenArchiveView();
  EXPECT_TRUE(Enabled(Command_MakeProject));
  PressWhenCounterShows("5/5", &ProgressDlg::GetOkButton);
  MakeProject();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(m_prompt.asked.back().caption, "Choose Project Folder");
  CreateArchiveDoc* document = ProjectDoc();
  ASSERT_NE(document, nullptr);
  // The project file takes the archive's base name: content.big gives content.arciv.
  EXPECT_EQ(document->GetPathName(), m_destination + "/content.arciv");
  const ArchiveMemImage& image = document->GetArchiveImage();
  EXPECT_EQ(image.GetArchiveName(), "Test Archive");
  ASSERT_EQ(image.GetTOCCount(), 2u);
  EXPECT_EQ(image.GetTOC(0)->m_rootPath, m_destination + "/Data/");
  EXPECT_EQ(DumpTree(image.GetTOC(0)->m_rootFolder), "readme.txt art/{grass.tga rock.tga}");
  EXPECT_EQ(DumpTree(image.GetTOC(1)->m_rootFolder), "english.ucs sub/{more.ucs}");
  EXPECT_EQ(ReadWholeFile(m_destination + "/Locale/sub/more.ucs"), "more words");
  EXPECT_EQ(ReadWholeFile(m_destination + "/Data/art/rock.tga"), std::string(20000, 'r'));
}

TEST_F(MakeProjectTest, CancelMakesNoProjectAndKeepsTheArchiveOpen) {
  OpenArchiveView();
  PressWhenCounterShows("2/5", &ProgressDlg::GetCancelButton);
  MakeProject();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"No project was made; the files extracted so far are in '" +
                                                     m_destination + "'."});
  EXPECT_FALSE(fs::exists(m_destination + "/content.arciv"));
  // The first file was extracted before the cancel at "2/5", and cancelling does not remove it.
  EXPECT_EQ(ReadWholeFile(m_destination + "/Data/readme.txt"), "read me");
  EXPECT_NE(CurrentArchiveView(), nullptr);
}

TEST_F(MakeProjectTest, AFolderWithSomethingInItIsUsedOnlyWhenTheUserSaysSo) {
  m_folder.Write("made/notes.txt", "mine");
  OpenArchiveView();
  const std::string question = "The folder '" + m_destination +
                               "' is not empty. Files of the archive replace those of the same names there. Make the "
                               "project there anyway?";
  // No button press is queued with this answer, since No ends the command before anything is
  // extracted.
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  MakeProject();
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{question});
  EXPECT_EQ(fs::directory_iterator(m_destination)->path().filename(), "notes.txt");
  EXPECT_NE(CurrentArchiveView(), nullptr);

  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  PressWhenCounterShows("5/5", &ProgressDlg::GetOkButton);
  MakeProject();
  // Messages add up over both runs, so the same question is expected twice.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, question));
  ASSERT_NE(ProjectDoc(), nullptr);
  EXPECT_EQ(ReadWholeFile(m_destination + "/notes.txt"), "mine");
}

TEST_F(MakeProjectTest, ADamagedFileIsNamedAndNoProjectIsMade) {
  // The damage is done before the archive is opened. No button press is queued here, so the
  // progress dialog has to end by itself.
  DamageFileCRC(m_archive, 1);
  OpenArchiveView();
  MakeProject();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"File CRC mismatch 'grass.tga'",
                                                      "No project was made; the files extracted so far are in '" +
                                                          m_destination + "'."}));
  EXPECT_FALSE(fs::exists(m_destination + "/content.arciv"));
  // This is the last of the five files, so extraction went on past the damaged second one.
  EXPECT_EQ(ReadWholeFile(m_destination + "/Locale/sub/more.ucs"), "more words");
}

TEST_F(MakeProjectTest, AProjectFileThatCannotBeWrittenEndsItAsFailed) {
  // A folder with the project file's own name lets the extraction succeed and makes the save after
  // it fail.
  m_folder.MakeFolder("made/content.arciv");
  OpenArchiveView();
  MakeProject();
  ASSERT_EQ(MessageTexts().size(), 3u);
  EXPECT_EQ(MessageTexts()[1], "The project could not be saved to " + m_destination + "/content.arciv. A folder is in the way.");
  EXPECT_EQ(MessageTexts()[2], "No project was made; the files extracted so far are in '" + m_destination + "'.");
  EXPECT_NE(CurrentArchiveView(), nullptr);
}

}  // namespace
