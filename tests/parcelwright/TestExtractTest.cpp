/*
 * Runs the test and extract commands of the real application on a five-file archive and checks the
 * messages shown and the files on disk. SetUp builds the archive, a test may damage it,
 * OpenArchiveView starts the application with it, and Extract queues the folder choice and gives
 * the command. The progress dialog waits for a button after a full extraction, so a press is
 * arranged beforehand; after a failed one it ends by itself.
 */
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "AppTest.h"
#include "support/FileSizeLimit.h"
#include "support/HostileDestination.h"
#include "TestArchives.h"
#include "frame/CommandIds.h"
#include "viewer/ArchiveExtractDlg.h"
#include "viewer/ArchiveView.h"

namespace {

namespace fs = std::filesystem;

const std::vector<ArchiveSource> kContent = {
    {"Data", "art/grass.tga", "green grass", ArchiveBuilder::CT_StreamCompress},
    {"Data", "art/rock.tga", std::string(20000, 'r'), ArchiveBuilder::CT_CompressBuffer},
    {"Data", "readme.txt", "read me", ArchiveBuilder::CT_Store},
    {"Locale", "english.ucs", "words", ArchiveBuilder::CT_Store},
    {"Locale", "sub/more.ucs", "more words", ArchiveBuilder::CT_StreamCompress},
};

// Every file below folder, by its path relative to it, with its contents.
std::map<std::string, std::string> FilesBelow(const std::string& folder) {
  // A sorted map, so comparisons do not depend on the order of the directory walk. Folders are
  // left out, so an empty one goes unnoticed.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), folder).string()] = ReadWholeFile(entry.path().string());
    }
  }
  return files;
}

class TestExtractTest : public AppTest {
 protected:
  void SetUp() override {
    WritePipeline();
    m_archive = MakeArchive(m_folder, "content.big", kContent);
  }
  // Called by the tests and not by SetUp, so that a test can damage the archive before it is
  // opened.
  void OpenArchiveView() {
    ASSERT_TRUE(Start({m_archive}));
    ASSERT_NE(CurrentArchiveView(), nullptr);
  }
  void Extract(const std::string& destination) {
    // Answers the folder question in advance; an empty string stands for a cancelled choice.
    m_prompt.choices.push_back(destination);
    Frame().ExecuteCommand(Command_ExtractArchive);
  }

  std::string m_archive;
};

TEST_F(TestExtractTest, IntactArchivePassesTheTest) {
  OpenArchiveView();
  Frame().ExecuteCommand(Command_TestArchive);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Archive Integrity verified, all CRC checks passed"});
}

TEST_F(TestExtractTest, DamagedDataFailsOnTheWholeFileHash) {
  DamageFileData(m_archive);
  OpenArchiveView();
  Frame().ExecuteCommand(Command_TestArchive);
  // The changed byte belongs to a file, but none is named: once the whole-file hash fails, the
  // list after the line break stays empty.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Archive Integrity failed\n"});
}

TEST_F(TestExtractTest, DamagedFileIsNamed) {
  DamageFileCRC(m_archive, 1);
  OpenArchiveView();
  Frame().ExecuteCommand(Command_TestArchive);
  Frame().ExecuteCommand(Command_TestArchive);
  // The second test starts from an empty list.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>(2, "Archive Integrity failed\nFile CRC mismatch 'grass.tga'\n"));
}

TEST_F(TestExtractTest, ExtractionReproducesTheArchiveContent) {
  OpenArchiveView();
  const std::string destination = m_folder.MakeFolder("out");
  // Longer than the seven bytes of "read me", so a file overwritten without being cut would show a
  // leftover tail.
  m_folder.Write("out/readme.txt", "an older and longer file that is replaced");
  PressWhenCounterShows("5/5", &ProgressDlg::GetOkButton);
  Extract(destination);
  EXPECT_EQ(m_prompt.messages.size(), 0u);
  // Both TOCs land in the same folder; their names are no part of the paths.
  const std::map<std::string, std::string> expected = {
      {"art/grass.tga", "green grass"}, {"art/rock.tga", std::string(20000, 'r')}, {"readme.txt", "read me"},
      {"english.ucs", "words"},        {"sub/more.ucs", "more words"}};
  EXPECT_EQ(FilesBelow(destination), expected);
}

TEST_F(TestExtractTest, DamagedFileIsExtractedAndNamedAndTheExtractionEndsAsFailed) {
  DamageFileCRC(m_archive, 1);
  OpenArchiveView();
  const std::string destination = m_folder.MakeFolder("out");
  Extract(destination);
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"File CRC mismatch 'grass.tga'", "Archive file partially extracted."}));
  // A CRC mismatch is reported but does not hold the file back. Its content is still right,
  // because the damage was to the recorded CRC alone.
  EXPECT_EQ(FilesBelow(destination).size(), 5u);
  EXPECT_EQ(ReadWholeFile(destination + "/art/grass.tga"), "green grass");
}

TEST_F(TestExtractTest, CancelKeepsTheFilesWrittenSoFar) {
  OpenArchiveView();
  const std::string destination = m_folder.MakeFolder("out");
  PressWhenCounterShows("2/5", &ProgressDlg::GetCancelButton);
  Extract(destination);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Archive file partially extracted."});
  // A folder's own files come before its subfolders' files.
  const std::map<std::string, std::string> expected = {{"readme.txt", "read me"}, {"art/grass.tga", "green grass"}};
  EXPECT_EQ(FilesBelow(destination), expected);
}

// Escape and the close box then end the dialog as OK does: nothing was left out.
TEST_F(TestExtractTest, OnceEveryFileIsWrittenNothingCanBeCancelled) {
  OpenArchiveView();
  // Starts as true, so the check below also fails if the timer never meets the finished dialog.
  bool cancelEnabled = true;
  QTimer timer;
  // Polls from inside the modal dialog's event loop. An enabled OK button is the sign that the
  // files are written; the state of Cancel is read before reject() ends the dialog.
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<ArchiveExtractDlg*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->GetOkButton()->isEnabled()) return;
    cancelEnabled = dialog->GetCancelButton()->isEnabled();
    timer.stop();
    // Escape, as the close box does.
    dialog->reject();
  });
  timer.start(0);
  Extract(m_folder.MakeFolder("out"));
  EXPECT_FALSE(cancelEnabled);
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_EQ(FilesBelow(m_folder / "out").size(), 5u);
}

TEST_F(TestExtractTest, FolderChoiceCancelledDoesNothing) {
  OpenArchiveView();
  Extract("");
  EXPECT_EQ(m_prompt.messages.size(), 0u);
}

TEST_F(TestExtractTest, FilesThatCannotBeWrittenAreListedAtTheEndAndTheOthersWritten) {
  OpenArchiveView();
  const std::string destination = m_folder.MakeFolder("out");
  // A folder where the third file belongs cannot be replaced, not even by root.
  m_folder.MakeFolder("out/art/rock.tga");
  Extract(destination);
  // Errors met on the way are gathered into one message, shown before the closing one.
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Error during extraction, could not open file '" + destination +
                                          "/art/rock.tga' on disk for writing.",
                                      "Archive file partially extracted."}));
  EXPECT_EQ(ReadWholeFile(destination + "/art/grass.tga"), "green grass");
  EXPECT_EQ(ReadWholeFile(destination + "/english.ucs"), "words");
  EXPECT_NE(WarningsLog().find("could not open file '" + destination + "/art/rock.tga'"), std::string::npos);
}

TEST_F(TestExtractTest, AFullDiskKeepsTheEarlierFiles) {
  OpenArchiveView();
  // Queued here and not through Extract, so that the size limit encloses nothing but the command.
  m_prompt.choices.push_back(m_folder.MakeFolder("out"));
  m_folder.Write("out/art/grass.tga", "an earlier grass");
  {
    // "read me" fits, "green grass" does not.
    const FileSizeLimit limit(10);
    // With at most 10 bytes to a file, "read me" (7), "words" (5) and "more words" (10) fit, while
    // "green grass" (11) and the 20000 bytes of rock.tga do not.
    Frame().ExecuteCommand(Command_ExtractArchive);
  }
  EXPECT_EQ(m_folder.Read("out/readme.txt"), "read me");
  // A failed write leaves an existing file as it was, and where there was none, as for rock.tga,
  // no partial file stays behind.
  EXPECT_EQ(m_folder.Read("out/art/grass.tga"), "an earlier grass");
  EXPECT_FALSE(fs::exists(m_folder / "out/art/rock.tga"));
  EXPECT_EQ(m_folder.Read("out/english.ucs"), "words");
  const std::string out = m_folder / "out";
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"Error during extraction, could not write file '" + out +
                                          "/art/grass.tga' on disk.\nError during extraction, could not write file '" +
                                          out + "/art/rock.tga' on disk.",
                                      "Archive file partially extracted."}));
}

TEST_F(TestExtractTest, HostileDestinationsLeaveEverythingOutsideAsItWas) {
  OpenArchiveView();
  struct Case {
    Planted planted;
    std::string name;
    // Files expected to fail, in extraction order; empty when the planted object is to be
    // replaced.
    std::vector<std::string> failing;
  };
  // What is planted where a folder belongs stays in place and fails the files below it: a link at
  // "art" costs two files, one at "sub" a single file. What is planted at readme.txt itself gives
  // way to the extracted file.
  const Case cases[] = {
      {Planted::FolderLink, "art", {"art/grass.tga", "art/rock.tga"}},
      {Planted::FileLink, "sub", {"sub/more.ucs"}},
      {Planted::FileLink, "readme.txt", {}},
      {Planted::DanglingLink, "readme.txt", {}},
      {Planted::Fifo, "readme.txt", {}},
      {Planted::ReadOnlyFile, "readme.txt", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Describe(c.planted)) + " at " + c.name);
    TempFolder temp;
    const HostileDestination dest(temp, c.planted, c.name);
    m_prompt.messages.clear();
    // Only a full extraction leaves the dialog waiting for OK.
    if (c.failing.empty()) PressWhenCounterShows("5/5", &ProgressDlg::GetOkButton);
    Extract(dest.Path());
    EXPECT_TRUE(dest.OutsideUnchanged());
    std::string errors;
    for (const std::string& failing : c.failing) {
      errors += (errors.empty() ? "" : "\n") + std::string("Error during extraction, could not open file '") +
                dest.At(failing) + "' on disk for writing.";
    }
    if (c.failing.empty()) {
      EXPECT_EQ(MessageTexts(), std::vector<std::string>{});
      // Together with OutsideUnchanged this shows that a link was replaced and not written
      // through.
      EXPECT_TRUE(dest.ReplacedBy("read me"));
    } else {
      EXPECT_EQ(MessageTexts(), (std::vector<std::string>{errors, "Archive file partially extracted."}));
      EXPECT_TRUE(dest.LinkKept());
    }
    EXPECT_EQ(ReadWholeFile(dest.At("english.ucs")), "words") << "the other files are written";
  }
}

}  // namespace
