/*
 * Starts the whole application with different pipelines and command lines, then checks the init
 * stages, the frame, the messages and the log. WritePipeline and the archives come before Start,
 * which reads them. A test that stops and starts again stands for two runs by the same user.
 */
#include <QAction>
#include <QSettings>

#include "AppTest.h"
#include "TestArchives.h"
#include "filesystem/FilePath.h"
#include "frame/CommandIds.h"
#include "frame/Document.h"
#include "frame/MDSDIDocTemplate.h"
#include "frame/RecentFileList.h"
#include "host/FileSystem.h"
#include "viewer/ArchiveView.h"

namespace {

using StartupTest = AppTest;

// No pipeline is written here, so the start breaks off at that stage, the later ones stay undone
// and no main window is made.
TEST_F(StartupTest, WithoutPipelineFailsAfterThePlatformStageAndClosesTheLog) {
  EXPECT_FALSE(Start());
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Failed to load pipeline.ini"});
  EXPECT_TRUE(m_app->StageDone(ParcelwrightApp::Stage_Platform));
  EXPECT_FALSE(m_app->StageDone(ParcelwrightApp::Stage_Pipeline));
  EXPECT_FALSE(m_app->StageDone(ParcelwrightApp::Stage_Aliases));
  EXPECT_EQ(m_app->GetMainWnd(), nullptr);

  // The log is read after Stop, since its closing line is written then.
  EXPECT_EQ(Stop(), 0);
  const std::string log = WarningsLog();
  // Less than the first line break means the text stands in the first line; a missing text gives
  // npos and fails.
  EXPECT_LT(log.find(" started at "), log.find("\r\n")) << log;
  EXPECT_NE(log.find("\r\nWORKING-DIR "), std::string::npos) << log;
  EXPECT_TRUE(log.ends_with("\r\n\r\nApplication closed without errors\r\n")) << log;
}

TEST_F(StartupTest, WithPipelineShowsTheEmptyFrame) {
  WritePipeline();
  ASSERT_TRUE(Start());
  for (int stage = 0; stage < ParcelwrightApp::Stage_Count; ++stage) {
    EXPECT_TRUE(m_app->StageDone(ParcelwrightApp::InitStage(stage))) << stage;
  }
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright");
  EXPECT_EQ(Frame().GetMessageText(), "Ready");
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
  EXPECT_EQ(Frame().FindView(), nullptr);
  EXPECT_EQ(host::CurrentFolder(), m_folder / "work/");
  // The "/" binds before the "+", so the folder's path is built first and then gets the "Tool:"
  // prefix.
  EXPECT_EQ(FilePath::GetPathKind("Tool:" + m_folder / "work"), FilePath::PK_Folder);

  const MDSDIDocTemplate* docTemplate = m_app->GetFirstDocTemplate();
  ASSERT_NE(docTemplate, nullptr);
  EXPECT_EQ(docTemplate->GetSelectedType(), "Archive");
  // Pairs of label and patterns, each ended by "|". The first pair joins the patterns of both
  // document types.
  EXPECT_EQ(docTemplate->GetOpenFilter(),
            "Data Files (*.arciv; *.big)|*.arciv; *.big|Create Archive (*.arciv)|*.arciv|Archive (*.big)|*.big|");
}

TEST_F(StartupTest, OpensTheArchiveNamedOnTheCommandLine) {
  WritePipeline();
  const std::string archive = MakeArchive(m_folder, "game.big", {{"Data", "readme.txt", "hello"}});
  ASSERT_TRUE(Start({archive}));
  EXPECT_TRUE(m_prompt.messages.empty());
  ASSERT_NE(CurrentArchiveView(), nullptr);
  // "[*]" is Qt's placeholder for the modified mark; windowTitle returns it as it stands.
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - game.big[*]");
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Archive", "&Help"}));
  EXPECT_FALSE(Enabled(Command_FileSave));
  EXPECT_FALSE(Enabled(Command_FileSaveAs));
  EXPECT_TRUE(Enabled(Command_FileClose));
  EXPECT_TRUE(Enabled(Command_TestArchive));
  EXPECT_TRUE(Enabled(Command_ExtractArchive));
}

// Start moves the current folder to work/, so the name has to be resolved against the folder that
// was current before it.
TEST_F(StartupTest, RelativeArgumentMeansTheFolderTheUserStartedIn) {
  WritePipeline();
  m_folder.MakeFolder("here");
  MakeArchive(m_folder, "here/rel.big", {{"Data", "a.txt", "a"}});
  ASSERT_TRUE(host::SetCurrentFolder(m_folder / "here"));
  ASSERT_TRUE(Start({"rel.big"}));
  ASSERT_NE(CurrentArchiveView(), nullptr);
  EXPECT_EQ(Frame().GetActiveDocument()->GetPathName(), m_folder / "here/rel.big");
}

// The log path follows its option and would otherwise be the first argument that looks like a file
// to open.
TEST_F(StartupTest, OptionValuesAreNotTakenForTheFile) {
  WritePipeline();
  const std::string archive = MakeArchive(m_folder, "game.big", {{"Data", "a.txt", "a"}});
  ASSERT_TRUE(Start({"-LogTo", m_folder / "work/second.log", archive}));
  EXPECT_NE(CurrentArchiveView(), nullptr);
  EXPECT_TRUE(m_prompt.messages.empty());
}

// With damaged set, the file is a real archive with one byte altered; otherwise it is plain text
// under the given name.
struct FailedOpenCase {
  const char* name;
  const char* file;
  bool damaged;
  const char* message;
};

// GoogleTest finds this by its name and prints the case's name instead of the raw bytes of the
// struct.
void PrintTo(const FailedOpenCase& failure, std::ostream* out) { *out << failure.name; }

class StartupOpenFailureTest : public AppTest, public testing::WithParamInterface<FailedOpenCase> {};

TEST_P(StartupOpenFailureTest, EndsTheStartUpWithItsMessage) {
  WritePipeline();
  std::string path = m_folder.Write(GetParam().file, "not an archive at all");
  if (GetParam().damaged) {
    path = MakeArchive(m_folder, GetParam().file, {{"Data", "a.txt", "contents"}});
    std::string bytes = ReadWholeFile(path);
    // The XOR flips one bit, so the byte is sure to change while the file keeps its length.
    bytes[200] = char(bytes[200] ^ 0x20);  // inside the data header
    m_folder.Write(GetParam().file, bytes);
  }
  EXPECT_FALSE(Start({path}));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{GetParam().message});
  // Unlike a start without a pipeline, this one has already made the frame, which must be left
  // empty.
  EXPECT_EQ(Frame().FindView(), nullptr);
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright");
}

// The cases fail at successive points: the first two by their extension, fake.big at the
// signature, and bad.big at the checks behind an intact signature.
INSTANTIATE_TEST_SUITE_P(Files, StartupOpenFailureTest,
                         testing::Values(FailedOpenCase{"Unknown", "notes.txt", false, "Unrecognized File Type"},
                                         FailedOpenCase{"NoExtension", "archive", false, "Unrecognized File Type"},
                                         FailedOpenCase{"NotAnArchive", "fake.big", false,
                                                        "Error loading archive. Not a .big archive (wrong signature)."},
                                         FailedOpenCase{"DamagedHeader", "bad.big", true,
                                                        "Error loading archive. Damaged tables: the archive's header or "
                                                        "tables fail their checks."}),
                         [](const testing::TestParamInfo<FailedOpenCase>& info) { return info.param.name; });

TEST_F(StartupTest, UpperCaseExtensionOpensAsArchive) {
  WritePipeline();
  const std::string archive = MakeArchive(m_folder, "LOUD.BIG", {{"Data", "a.txt", "a"}});
  ASSERT_TRUE(Start({archive}));
  EXPECT_NE(CurrentArchiveView(), nullptr);
  EXPECT_TRUE(m_prompt.messages.empty());
}

// This pipeline names no registry key, so there is no list, and the menu entry stays as a disabled
// placeholder.
TEST_F(StartupTest, RecentFilesNeedTheRegistryKey) {
  WritePipeline();
  ASSERT_TRUE(Start());
  EXPECT_EQ(m_app->GetRecentFileList(), nullptr);
  QAction* recent = Frame().FindCommandAction(Command_FileRecent1);
  ASSERT_NE(recent, nullptr);
  Frame().UpdateCommandStates();
  EXPECT_EQ(recent->text().toStdString(), "Recent File");
  EXPECT_FALSE(recent->isEnabled());
}

TEST_F(StartupTest, RecentFilesAreKeptUnderTheRegistryKey) {
  WritePipeline("Tests\\Parcelwright");
  const std::string first = MakeArchive(m_folder, "first.big", {{"Data", "a.txt", "a"}});
  const std::string second = MakeArchive(m_folder, "second.big", {{"Data", "b.txt", "b"}});
  ASSERT_TRUE(Start({first}));
  ASSERT_NE(m_app->OpenDocumentFile(second), nullptr);
  // The first run has to end before the second can show that the list was kept.
  EXPECT_EQ(Stop(), 0);

  // The next run finds both, newest first, and opens one by its command.
  ASSERT_TRUE(Start());
  const RecentFileList* recent = m_app->GetRecentFileList();
  ASSERT_NE(recent, nullptr);
  ASSERT_EQ(recent->Size(), 2u);
  EXPECT_EQ((*recent)[0], second);
  EXPECT_EQ((*recent)[1], first);
  Frame().UpdateCommandStates();
  // Commands count from the newest file: + 1 is first.big, and + 2 has no file, so its entry is
  // hidden.
  EXPECT_TRUE(Frame().FindCommandAction(Command_FileRecent1 + 1)->isEnabled());
  EXPECT_FALSE(Frame().FindCommandAction(Command_FileRecent1 + 2)->isVisible());
  Frame().ExecuteCommand(Command_FileRecent1 + 1);
  EXPECT_EQ(Frame().GetActiveDocument()->GetPathName(), first);
}

// Each pop brings back the text pushed before it, and the last one brings back "Ready", which was
// never pushed here.
TEST_F(StartupTest, StatusTextStackRestoresTheMessagePane) {
  WritePipeline();
  ASSERT_TRUE(Start());
  m_app->PushStatusText("Loading...");
  m_app->PushStatusText("Deeper");
  EXPECT_EQ(Frame().GetMessageText(), "Deeper");
  m_app->PopStatusText();
  EXPECT_EQ(Frame().GetMessageText(), "Loading...");
  m_app->PopStatusText();
  EXPECT_EQ(Frame().GetMessageText(), "Ready");
}

}  // namespace
