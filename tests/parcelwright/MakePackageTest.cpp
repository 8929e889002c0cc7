/*
 * Drives the dialog that describes an installer package, from editing and saving to building,
 * installing and rebuilding. SetUp writes a few source files and a small text file in place of an
 * archive, since packing just needs bytes. Tests fill in the dialog's fields, queue what the
 * prompts and the build window will need, and then call Save or Build. One test runs the finished
 * package and the command line program through the shell, to compare results from outside the
 * process.
 */
#include <sys/wait.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cstdlib>
#include <filesystem>

#include "ProjectTest.h"
#include "frame/CommandIds.h"
#include "installer/MakePackageDlg.h"
#include "installer/PackageBuildDlg.h"
#include "projectdoc/CreateArchiveDoc.h"

namespace fs = std::filesystem;
using PackerInternalInfo::PackageDescription;

namespace {

// The text must match exactly, with the "&" that marks the shortcut letter and the dots. A missing
// button throws, so callers never get null.
QPushButton* Button(const QWidget& dialog, const char* text) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text() == QString::fromUtf8(text)) return button;
  throw std::logic_error(std::string("no button ") + text);
}

// std::system returns a wait status, not the exit code. A command ended by a signal has no exit
// code and gives -1, which no normal exit can produce.
int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class MakePackageTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_archive = m_folder.Write("out/mod.big", "stands in for the built archive");
    m_folder.Write("src/Readme.txt", "Read me before installing.");
    m_folder.Write("src/data/maps/one.map", "map one");
    m_folder.Write("src/data/two.txt", "two");
  }

  // The build window, closed with OK once done.
  void ScriptBuild() {
    m_script.Then<PackageBuildDlg>([](PackageBuildDlg& dialog) { dialog.GetOkButton()->click(); },
                                   [](PackageBuildDlg& dialog) { return dialog.GetOkButton()->isEnabled(); });
  }

  std::string m_archive;
};

TEST_F(MakePackageTest, ADescriptionEditedSavedAndBuiltInstallsAndPackRebuildsIt) {
  // The default description starts with a single file, the archive, and makes the caption "Mod
  // Setup" from the title "Mod".
  MakePackageDlg dialog({}, MakePackageDlg::DescriptionFor(m_archive, "Mod"), m_folder / "out/mod-setup");
  EXPECT_EQ(dialog.GetField("caption")->text().toStdString(), "Mod Setup");
  ASSERT_EQ(dialog.GetFileList()->topLevelItemCount(), 1);
  EXPECT_EQ(dialog.GetFileList()->topLevelItem(0)->text(0).toStdString(), m_archive);

  dialog.GetField("version")->setText(QStringLiteral("1.2.3"));
  // The blanks at both ends are dropped on saving: the file below says "subtitle = for the tests".
  dialog.GetField("subtitle")->setText(QStringLiteral(" for the tests "));
  dialog.GetField("destinationFolder")->setText(QStringLiteral("/opt/games/mod"));
  // Typed as the file says it: relative to where the description goes, beside the package.
  dialog.GetField("infoSource")->setText(QStringLiteral("../src/Readme.txt"));
  dialog.GetField("agreement")->setText(QStringLiteral("I accept"));
  dialog.GetField("versionFileName")->setText(QStringLiteral("mod.ver"));
  dialog.GetAllowNewerBox()->setChecked(true);
  // Has to be queued before the click, because the button's handler asks for the folder at once.
  m_prompt.choices.push_back(m_folder / "src/data");
  Button(dialog, "Add Fol&der...")->click();
  ASSERT_EQ(dialog.GetFileList()->topLevelItemCount(), 2);
  EXPECT_EQ(dialog.GetFileList()->topLevelItem(0)->text(1).toStdString(), "data");
  // Changes where the folder is installed, not what it is called in the description: the section
  // stays [file:data] and gets "folder = Data".
  dialog.GetFileList()->topLevelItem(0)->setText(MakePackageDlg::FileColumn_Folder, QStringLiteral("Data"));

  const std::string description = m_folder / "out/mod-setup.ini";
  // Sources are written relative to the description's folder, out: src/data becomes ../src/data,
  // and mod.big, lying beside the description, needs no folder.
  ASSERT_TRUE(dialog.Save(description));
  EXPECT_EQ(m_folder.Read("out/mod-setup.ini"),
            "; A package description: parcelwright-cli pack FILE -o PACKAGE builds it.\n"
            "[package]\ncaption = Mod Setup\ntitle = Mod\nversion = 1.2.3\nsubtitle = for the tests\n\n"
            "[destination]\nfolder = /opt/games/mod\n\n"
            "[info]\nsource = ../src/Readme.txt\nagreement = I accept\n\n"
            "[version_file]\nname = mod.ver\nallow_overwrite_newer = yes\n\n"
            "[file:data]\nsource = ../src/data\nfolder = Data\n\n"
            "[file:mod.big]\nsource = mod.big\n");
  EXPECT_NE(dialog.windowTitle().toStdString().find("mod-setup.ini"), std::string::npos);

  // Opened again, the dialog shows what was saved.
  MakePackageDlg reopened({}, PackageDescription(), {});
  ASSERT_TRUE(reopened.Load(description));
  // Comparing the whole descriptions also covers fields that the checks above do not name.
  EXPECT_EQ(reopened.GetDescription(), dialog.GetDescription());

  // The step must be queued before Build, which shows the build window and returns after it has
  // closed. The No answers the question whether to run the package.
  ScriptBuild();
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  ASSERT_TRUE(dialog.Build());
  ASSERT_EQ(m_prompt.messages.size(), 1u);
  EXPECT_EQ(m_prompt.messages[0].buttons, UserPrompt::Buttons_YesNo);
  // The four files are mod.big with 31 bytes, Readme.txt with 26, one.map with 7 and two.txt with
  // 3, together 67.
  EXPECT_EQ(m_prompt.messages[0].text, "Packed 4 files (67 bytes) into " + m_folder / "out/mod-setup" +
                                           "\n\nRun the package now?");

  // The package installs unattended, and pack makes the same bytes from the saved description.
  const std::string package = m_folder / "out/mod-setup";
  // --accept stands in for agreeing to the text set under "agreement", so nobody has to answer.
  // The quotes keep the paths whole in the shell.
  ASSERT_EQ(RunShell("'" + package + "' --target '" + m_folder / "installed" + "' --accept --quiet"), 0);
  EXPECT_EQ(m_folder.Read("installed/mod.big"), ReadWholeFile(m_archive));
  // The tree below src/data arrives under the edited name Data, with its subfolder maps.
  EXPECT_EQ(m_folder.Read("installed/Data/maps/one.map"), "map one");
  EXPECT_EQ(m_folder.Read("installed/Readme.txt"), "Read me before installing.");
  EXPECT_NE(m_folder.Read("installed/mod.ver").find("version=1.2.3"), std::string::npos);
  ASSERT_EQ(RunShell(std::string("'") + PARCELWRIGHT_CLI + "' --quiet pack '" + description + "' -o '" +
                     m_folder / "cli-setup" + "'"),
            0);
  // Equal bytes mean that neither the output name nor the time of the build finds its way into the
  // package.
  EXPECT_EQ(ReadWholeFile(m_folder / "cli-setup"), ReadWholeFile(package));
}

TEST_F(MakePackageTest, MistakesAreNamedAsPackNamesThemAndNothingIsWritten) {
  MakePackageDlg dialog({}, MakePackageDlg::DescriptionFor(m_archive, "Mod"), m_folder / "out/mod-setup");
  // Naming a version file is what makes a proper version necessary, so "one" becomes a mistake.
  dialog.GetField("versionFileName")->setText(QStringLiteral("mod.ver"));
  dialog.GetField("version")->setText(QStringLiteral("one"));
  EXPECT_FALSE(dialog.Build());
  dialog.GetField("version")->setText(QStringLiteral("1.0.0"));
  // The version is right again, so this build stops at the next mistake: the package would replace
  // the archive it is made from.
  dialog.GetPackageEdit()->setText(QString::fromStdString(m_archive));
  EXPECT_FALSE(dialog.Build());
  dialog.GetPackageEdit()->clear();
  EXPECT_FALSE(dialog.Build());
  // One message for each of the three builds, in order. No step is queued for the build window, as
  // these mistakes are found before it opens.
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{
                                "[package] version 'one' is not a version (major.minor.build), which a version "
                                "file needs",
                                m_archive + ": the package would overwrite its source file " + m_archive,
                                "Name the package file to write."}));
  EXPECT_FALSE(fs::exists(m_folder / "out/mod-setup"));
  EXPECT_EQ(ReadWholeFile(m_archive), "stands in for the built archive");
}

TEST_F(MakePackageTest, CancelDuringTheCopyLeavesAnEarlierPackageAsItWas) {
  // Replaces the short text from SetUp, so that the copy has more to do before it ends.
  m_folder.Write("out/mod.big", std::string(300000, 'b'));
  m_folder.Write("out/mod-setup", "an earlier package");
  MakePackageDlg dialog({}, MakePackageDlg::DescriptionFor(m_archive, "Mod"), m_folder / "out/mod-setup");
  m_script.Then<PackageBuildDlg>([](PackageBuildDlg& dialog) { dialog.GetCancelButton()->click(); },
                                 [](PackageBuildDlg& dialog) {
                                   // Cancel waits until the status reports packing, so the build
                                   // is interrupted during the copy and not before it.
                                   return dialog.GetStatusLabel()->text().startsWith(QLatin1String("Packing"));
                                 });
  EXPECT_FALSE(dialog.Build());
  EXPECT_TRUE(m_prompt.messages.empty());
  // The old contents survive, so a package under way does not replace the file of that name before
  // it is complete.
  EXPECT_EQ(m_folder.Read("out/mod-setup"), "an earlier package");
}

TEST_F(MakePackageTest, TheArchiveMenuOpensTheDialogOnTheBuiltArchiveAndItsSavedDescription) {
  NewProject("Mod", {"Data", "Data", m_folder.MakeFolder("src")});
  // The project's file name leads to the others: beside mod.arciv lie the archive mod.big, the
  // package mod-setup and the description mod-setup.ini.
  ASSERT_TRUE(Doc()->DoSave(m_folder / "out/mod.arciv", true));
  MakePackageDlg saved({}, MakePackageDlg::DescriptionFor(m_archive, "Mod"), {});
  // A title that differs from the default "Mod" shows later that the dialog loaded the saved
  // description and did not make a new one.
  saved.GetField("title")->setText(QStringLiteral("Saved Before"));
  ASSERT_TRUE(saved.Save(m_folder / "out/mod-setup.ini"));
  // The checks run inside the dialog while the command below is still executing. Without reject()
  // the dialog would stay open and the command would not return.
  m_script.Then<MakePackageDlg>([this](MakePackageDlg& dialog) {
    EXPECT_EQ(dialog.GetDescriptionPath(), m_folder / "out/mod-setup.ini");
    EXPECT_EQ(dialog.GetField("title")->text().toStdString(), "Saved Before");
    EXPECT_EQ(dialog.GetPackageEdit()->text().toStdString(), m_folder / "out/mod-setup");
    EXPECT_EQ(dialog.GetFileList()->topLevelItem(0)->text(0).toStdString(), m_archive);
    dialog.reject();
  });
  ASSERT_TRUE(Enabled(Command_MakeInstallerPackage));
  Frame().ExecuteCommand(Command_MakeInstallerPackage);
}

}  // namespace
