/*
 * Runs the Build Archive command on a small project and checks its dialogs, its messages and what
 * is left in the output folder. SetUp makes the source files, the project and an empty out folder.
 * A test queues the file choice, the answers and the steps for the build dialog first and then
 * executes the command, since these are used up while the command runs. Cancelled, failed, refused
 * and repeated builds are covered beside the plain success.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "ProjectTest.h"
#include "filesystem/Archive.h"
#include "frame/CommandIds.h"
#include "project/ArchiveMemImage.h"
#include "projectdoc/CreateArchiveDlg.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "viewer/ArchiveView.h"

namespace {

namespace fs = std::filesystem;

class BuildArchiveTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_root = m_folder.MakeFolder("mod");
    // Six files of 5000 equal bytes: f0.txt is all 'a', f5.txt all 'f'. Tests rely on the count
    // and on the letter.
    for (int i = 0; i < 6; ++i) m_folder.Write("mod/f" + std::to_string(i) + ".txt", std::string(5000, char('a' + i)));
    NewProject("Mod", {"Data", "Data", m_root});
    // The paths are added while the files exist; tests that delete files later get a project that
    // still lists them.
    Doc()->AddPaths(0, {m_root});
    m_archive = m_folder / "out/mod.big";
    m_folder.MakeFolder("out");
  }

  // Build Archive to m_archive; the dialog is closed with OK once the build has ended.
  struct Outcome {
    std::string counter;
    std::string status;
    bool cancelEnabled = false;
  };
  // Queues the dialog step and the file choice, then runs the command. The step writes into the
  // local outcome through a reference, so it has to run before this function returns. It reads the
  // labels before it clicks OK, while the dialog is still open. Answers to the message boxes are
  // left to the caller.
  Outcome BuildAndPressOk() {
    Outcome outcome;
    m_script.Then<CreateArchiveDlg>(
        [&outcome](CreateArchiveDlg& dialog) {
          outcome.counter = dialog.GetCounterLabel()->text().toStdString();
          outcome.status = dialog.GetStatusLabel()->text().toStdString();
          outcome.cancelEnabled = dialog.GetCancelButton()->isEnabled();
          dialog.GetOkButton()->click();
        },
        [](CreateArchiveDlg& dialog) { return dialog.GetOkButton()->isEnabled(); });
    m_prompt.choices.push_back(m_archive);
    Frame().ExecuteCommand(Command_BuildArchive);
    return outcome;
  }
  // The order of a directory_iterator is unspecified. The callers expect at most one entry, so
  // they need no sorting.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  std::string m_root;
  std::string m_archive;
};

TEST_F(BuildArchiveTest, CancelLeavesAnEarlierArchiveAsItWas) {
  const std::string earlier = m_folder.Write("out/mod.big", "an earlier archive, not to be touched");
  m_script.Then<CreateArchiveDlg>([](CreateArchiveDlg& dialog) { dialog.GetCancelButton()->click(); },
                                  [](CreateArchiveDlg& dialog) {
                                    // Cancel is pressed once the status names a file being
                                    // written, so the build is stopped in the middle and not
                                    // before it began.
                                    return dialog.GetStatusLabel()->text().startsWith(QLatin1String("Writing File"));
                                  });
  m_prompt.choices.push_back(m_archive);
  Frame().ExecuteCommand(Command_BuildArchive);
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_EQ(ReadWholeFile(earlier), "an earlier archive, not to be touched");
  // One name alone also shows that the cancelled build left no partial file beside the earlier
  // archive.
  EXPECT_EQ(FilesIn(m_folder / "out"), std::vector<std::string>{"mod.big"});
}

TEST_F(BuildArchiveTest, FileGoneFromTheDiskIsLeftOutWithAWarning) {
  // The project still lists f3.txt, so the build meets a missing file: five of the six go into the
  // archive, and the build succeeds with a warning.
  fs::remove(m_root + "/f3.txt");
  m_prompt.answers = {UserPrompt::Answer_Ok, UserPrompt::Answer_No};
  const Outcome outcome = BuildAndPressOk();
  // The success says how many files the archive lacks, and where they are named.
  EXPECT_EQ(MessageTexts()[0], "Archive Created Successfully\n\n1 file of the project left out; " + m_folder /
                                   "work/warnings.log names them.");
  EXPECT_EQ(outcome.counter, "Done Writing Archive...");
  const std::unique_ptr<Archive> archive = OpenArchive(m_archive);
  ASSERT_TRUE(archive);
  EXPECT_EQ(archive->GetFileCount(), 5u);
  EXPECT_NE(WarningsLog().find("Warning: File '" + m_root + "/f3.txt' wasn't found."), std::string::npos);
}

// One way to make a build fail, with the status line it must end in. The status is a function
// because the root folder's path is known only when the test runs.
struct FailedBuildCase {
  const char* name;
  // Runs after SetUp has filled the project and before the build starts.
  std::function<void(ArchiveMemImage&, const std::string& root)> spoil;
  std::function<std::string(const std::string& root)> status;
  // True puts a folder where the archive should go, which adds a sentence to the message and one
  // entry to the output folder.
  bool outputIsFolder = false;
};

// BuildArchiveTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class FailedBuildTest : public BuildArchiveTest, public testing::WithParamInterface<FailedBuildCase> {};

TEST_P(FailedBuildTest, EndsAsFailedWithTheWholeReasonAndWritesNothing) {
  GetParam().spoil(Doc()->GetArchiveImage(), m_root);
  if (GetParam().outputIsFolder) m_folder.MakeFolder("out/mod.big");
  const Outcome outcome = BuildAndPressOk();
  const std::string status = GetParam().status(m_root);
  EXPECT_EQ(outcome.counter, "Error Writing Archive...");
  EXPECT_TRUE(outcome.cancelEnabled);
  EXPECT_EQ(outcome.status, status);
  // The message holds what the status line may cut short, and what is in the way.
  const std::string inTheWay = GetParam().outputIsFolder ? " A folder is in the way." : "";
  // The message ends the status with a full stop unless it has one: the "RootGone" status already
  // does, while "The project has no Table of Contents" gets one added.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Failed to Create the archive. " + status +
                                                     (status.ends_with('.') ? "" : ".") + inTheWay});
  // The folder in the way is the one entry allowed; in the other cases out must stay empty.
  EXPECT_EQ(FilesIn(m_folder / "out").size(), GetParam().outputIsFolder ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Projects, FailedBuildTest,
    testing::Values(
        FailedBuildCase{"RootGone", [](ArchiveMemImage&, const std::string& root) { fs::remove_all(root); },
                        [](const std::string& root) {
                          return "Error: Root path for file locations '" + root + "/' not found.";
                        }},
        FailedBuildCase{"NoTOC", [](ArchiveMemImage& image, const std::string&) { image.RemoveTOC(0); },
                        [](const std::string&) { return std::string("The project has no Table of Contents"); }},
        FailedBuildCase{"OutputIsAFolder", [](ArchiveMemImage&, const std::string&) {},
                        [](const std::string& root) {
                          // The root is the folder mod, so its parent is the temporary folder that
                          // also holds out.
                          return "Error Writing File: '" + fs::path(root).parent_path().string() + "/out/mod.big'";
                        },
                        true}),
    [](const testing::TestParamInfo<FailedBuildCase>& info) { return std::string(info.param.name); });

TEST_F(BuildArchiveTest, TheBuiltArchiveOpensInTheViewerWhenWanted) {
  // Success, yes to opening it, and no to saving the project on the way.
  m_prompt.answers = {UserPrompt::Answer_Ok, UserPrompt::Answer_Yes, UserPrompt::Answer_No};
  BuildAndPressOk();
  // Runs pending events before the checks, so that work queued during the command has been done.
  QApplication::processEvents();
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Archive Created Successfully",
                                                      "Open the archive '" + m_archive + "' now?",
                                                      "Save changes to Untitled?"}));
  ASSERT_NE(CurrentArchiveView(), nullptr);
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - mod.big[*]");
}

TEST_F(BuildArchiveTest, AnArchiveOverItsProjectOrASourceIsRefusedBeforeAnythingIsAsked) {
  const std::string project = m_folder / "mod.arciv";
  // Saving gives the project a file of its own, which the second choice below then names as the
  // archive.
  ASSERT_TRUE(Doc()->DoSave(project, true));
  const std::string source = m_root + "/f2.txt";
  const std::string projectText = ReadWholeFile(project);
  // Both are refused; the file dialog comes back and is cancelled.
  m_prompt.choices = {source, project};
  Frame().ExecuteCommand(Command_BuildArchive);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{source + ": the archive would overwrite its source file " + source,
                                                      project + ": the archive would overwrite the project file " +
                                                          project}));
  // Two refused choices make three questions: the third finds no choice left and counts as
  // cancelled.
  EXPECT_EQ(m_prompt.asked.size(), 3u);
  // f2.txt was filled with 'a' + 2, that is 'c'.
  EXPECT_EQ(ReadWholeFile(source), std::string(5000, 'c'));
  EXPECT_EQ(ReadWholeFile(project), projectText);
  EXPECT_TRUE(m_script.Finished());
}

TEST_F(BuildArchiveTest, RebuildingAnUnchangedProjectSaysTheArchiveIsUpToDate) {
  // Each build: its message, then no to opening the archive.
  m_prompt.answers = {UserPrompt::Answer_Ok, UserPrompt::Answer_No, UserPrompt::Answer_Ok, UserPrompt::Answer_No};
  BuildAndPressOk();
  const std::string built = ReadWholeFile(m_archive);
  // The files and the project are the same as before, so the second build reports the archive as
  // up to date and leaves its bytes alone.
  BuildAndPressOk();
  const std::string openQuestion = "Open the archive '" + m_archive + "' now?";
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Archive Created Successfully", openQuestion,
                                                      "Archive is up to date", openQuestion}));
  // A failing EXPECT_EQ would print the bytes of both archives; the plain comparison does not.
  EXPECT_TRUE(ReadWholeFile(m_archive) == built);
}

TEST_F(BuildArchiveTest, CancelledFileChoiceBuildsNothing) {
  // No choice has been queued, so the file dialog is answered as cancelled and no build dialog
  // appears.
  Frame().ExecuteCommand(Command_BuildArchive);
  EXPECT_EQ(m_prompt.asked.back().caption, "Build Archive");
  EXPECT_TRUE(FilesIn(m_folder / "out").empty());
  EXPECT_TRUE(m_prompt.messages.empty());
}

}  // namespace
