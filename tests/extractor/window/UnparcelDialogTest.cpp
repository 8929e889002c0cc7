/*
 * Drives the real dialog from a packed file to its result: a test packs a small package into a
 * temporary folder, lets Initialize read it, then finds the widgets by object name and types or
 * clicks as a user would. Messages and questions go to ScriptedQuestions, which records them and
 * replies at once, so nothing waits for a person. The extraction runs inside the click on
 * "extract", so session state, widgets and written files can be checked right after it. What must
 * happen during a click is queued before it with a zero timer.
 */
#include "ScriptedQuestions.h"
#include "UnparcelDialog.h"
#include "package/PIPackage.h"
#include "package/PackageFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>

using PackerInternalInfo::PIPackage;

namespace {

// Looks a widget up by class and object name, so both are a contract between the dialog and these
// tests. The widget belongs to the dialog, and the reference is good for as long as the dialog
// lives.
template <typename Widget>
Widget& Child(const UnparcelDialog& dialog, const char* name) {
  Widget* widget = dialog.findChild<Widget*>(QString::fromLatin1(name));
  // ASSERT_NE cannot be used in a function that returns a value, so the wanted name is logged with
  // an EXPECT.
  EXPECT_NE(widget, nullptr) << name;
  return *widget;
}

std::string Text(const QLabel& label) { return label.text().toStdString(); }

// A package with every group the window shows: terms to accept, a version file,
// two files, one in a folder, and the temporary folder's "dest" as destination.
std::string PackFullPackage(const TempFolder& temp) {
  // The packing order is readme.txt, then big.bin; the version file checked below lists them the
  // other way round. The last argument becomes the text of the agreement box.
  return PackWithTerms(temp, {{"", "readme.txt", "hello"}, {"Data\\", "big.bin", PatternBytes(200000)}}, u"I accept");
}

TEST(UnparcelDialogTest, ShowsThePackageAndAsksForTheTermsBeforeExtracting) {
  TempFolder temp;
  ScriptedQuestions questions;
  UnparcelDialog dialog(questions);
  ASSERT_TRUE(dialog.Initialize(W(PackFullPackage(temp))));
  // A child of a hidden window reports isVisible() as false, so the visibility checks need the
  // dialog shown.
  dialog.show();

  EXPECT_EQ(dialog.windowTitle().toStdString(), "Sample Setup");
  EXPECT_EQ(Text(Child<QLabel>(dialog, "title")), "Sample Mod 1.2.3");
  EXPECT_EQ(Text(Child<QLabel>(dialog, "subtitle")), "A small mod");
  // The label holds more than the bare address, so the address is searched for inside it.
  EXPECT_NE(Text(Child<QLabel>(dialog, "link")).find("https://example.org/mod"), std::string::npos);
  EXPECT_EQ(Text(Child<QLabel>(dialog, "status")), "Extract to:");
  EXPECT_EQ(Text(Child<QLabel>(dialog, "infoLabel")), "About this mod:");
  EXPECT_EQ(Child<QPlainTextEdit>(dialog, "info").toPlainText().toStdString(), "Use at your own risk.\n");
  EXPECT_EQ(Child<QLineEdit>(dialog, "destination").text().toStdString(), temp / "dest");

  auto& agreement = Child<QCheckBox>(dialog, "agreement");
  auto& extract = Child<QPushButton>(dialog, "extract");
  EXPECT_TRUE(agreement.isVisible());
  EXPECT_EQ(agreement.text().toStdString(), "I accept");
  // The button follows the box in both directions: disabled at first, enabled when ticked,
  // disabled again when the tick is removed.
  EXPECT_FALSE(extract.isEnabled());
  agreement.setChecked(true);
  EXPECT_TRUE(extract.isEnabled());
  agreement.setChecked(false);
  EXPECT_FALSE(extract.isEnabled());
  EXPECT_TRUE(questions.shown.empty());
}

TEST(UnparcelDialogTest, ExtractsWithProgressAndFinishes) {
  TempFolder temp;
  ScriptedQuestions questions;
  UnparcelDialog dialog(questions);
  ASSERT_TRUE(dialog.Initialize(W(PackFullPackage(temp))));
  dialog.show();
  Child<QCheckBox>(dialog, "agreement").setChecked(true);
  // The click returns when the extraction is over, so no event loop is needed before the checks.
  Child<QPushButton>(dialog, "extract").click();

  EXPECT_EQ(dialog.Session().State(), UnparcelSession::State_Finished);
  EXPECT_EQ(temp.Read("dest/readme.txt"), "hello");
  // The folder was packed as "Data\" and must come out as a real subfolder on the host.
  EXPECT_EQ(temp.Read("dest/Data/big.bin"), PatternBytes(200000));
  EXPECT_EQ(temp.Read("dest/terms.txt"), "Use at your own risk.\n");
  // Extraction follows the reverse of the packing order, after the info file.
  EXPECT_EQ(temp.Read("dest/mod.ver"),
            "[files]\r\nfile_0=terms.txt\r\nfile_1=Data\\big.bin\r\nfile_2=readme.txt\r\nfile_3=mod.ver\r\n"
            "[version]\r\nversion=1.2.3\r\n\r\n");

  EXPECT_EQ(Text(Child<QLabel>(dialog, "status")), "Extraction Completed");
  EXPECT_EQ(Text(Child<QLabel>(dialog, "infoLabel")), "Extraction log:");
  // The leading space is part of the label's text.
  EXPECT_EQ(Text(Child<QLabel>(dialog, "percent")), " 100%");
  EXPECT_EQ(Child<QProgressBar>(dialog, "progress").value(), 100);
  EXPECT_TRUE(Child<QProgressBar>(dialog, "progress").isVisible());
  // The progress bar takes the place of the destination line, and "finish" that of "extract"; both
  // halves of each swap are checked.
  EXPECT_FALSE(Child<QLineEdit>(dialog, "destination").isVisible());
  EXPECT_TRUE(Child<QPushButton>(dialog, "finish").isVisible());
  EXPECT_FALSE(Child<QPushButton>(dialog, "extract").isVisible());
  EXPECT_FALSE(Child<QPushButton>(dialog, "cancel").isEnabled());
  const std::string log = Child<QPlainTextEdit>(dialog, "info").toPlainText().toStdString();
  EXPECT_EQ(log.rfind("Extracting files to " + temp / "dest", 0), 0u) << log;
  // The line breaks on both sides make this match a whole log line. The path is logged with '/',
  // although it was packed with a backslash.
  EXPECT_NE(log.find("\nExtracting Data/big.bin\n"), std::string::npos) << log;
  // The version file is reported after the completion line, which fixes the order of the last two
  // steps.
  EXPECT_NE(log.find("\nExtraction Completed\nVersion File Updated"), std::string::npos) << log;

  Child<QPushButton>(dialog, "finish").click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(UnparcelDialogTest, TheDestinationCanBeTypedAndBrowseStartsThere) {
  TempFolder temp;
  ScriptedQuestions questions;
  UnparcelDialog dialog(questions);
  ASSERT_TRUE(dialog.Initialize(W(PackFullPackage(temp))));
  dialog.show();
  auto& destination = Child<QLineEdit>(dialog, "destination");
  EXPECT_FALSE(destination.isReadOnly());

  // The folder has to exist, or the file dialog could not open in it.
  const std::string typed = temp.MakeFolder("typed");
  destination.setText(QString::fromStdString(typed));
  std::string start;
  // Browse opens a modal dialog and does not return until it is closed, so the answer is queued
  // first and runs in that dialog's event loop. If no file dialog is active, start stays empty and
  // the comparison below fails.
  QTimer::singleShot(0, [&start] {
    auto* browser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (browser == nullptr) return;
    start = browser->directory().absolutePath().toStdString();
    browser->reject();
  });
  Child<QPushButton>(dialog, "browse").click();
  EXPECT_EQ(start, typed);
  // Leaving the file dialog without a choice must keep the typed text.
  EXPECT_EQ(destination.text().toStdString(), typed);

  Child<QCheckBox>(dialog, "agreement").setChecked(true);
  Child<QPushButton>(dialog, "extract").click();
  EXPECT_EQ(dialog.Session().State(), UnparcelSession::State_Finished);
  // The files go to the typed folder and not to the "dest" folder named in the package.
  EXPECT_EQ(temp.Read("typed/readme.txt"), "hello");
}

TEST(UnparcelDialogTest, CloseOrCancelDuringTheExtractionAborts) {
  struct Case {
    const char* what;
    std::function<void(UnparcelDialog&)> act;
    // The questions expected, in order, as "title|text".
    std::vector<std::string> asked;
  };
  // Closing the window aborts without a question, while Escape asks first and aborts because the
  // scripted answer is yes.
  const Case cases[] = {
      {"close", [](UnparcelDialog& dialog) { dialog.close(); }, {}},
      {"Escape, confirmed", [](UnparcelDialog& dialog) { dialog.reject(); }, {"Warning|Abort Extraction process?"}},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    // Files are extracted in reverse packing order, so the one named "first" is packed last. The
    // abort comes while it is being extracted, with "second" still to go.
    const std::string package =
        PackStub(temp, {{"", "second", PatternBytes(200000, 2)}, {"", "first", PatternBytes(70000, 1)}}, "setup",
                 [&](PIPackage& writer) { writer.SetDestination(false, W(temp / "dest"), u"", 0); });
    ScriptedQuestions questions;
    questions.answer = true;
    UnparcelDialog dialog(questions);
    ASSERT_TRUE(dialog.Initialize(W(package)));
    dialog.show();
    // Runs at the first report, when the extraction handles the window's events.
    QTimer::singleShot(0, &dialog, [&] { c.act(dialog); });
    Child<QPushButton>(dialog, "extract").click();

    EXPECT_EQ(dialog.Session().State(), UnparcelSession::State_Failed) << c.what;
    EXPECT_EQ(questions.asked, c.asked) << c.what;
    // Closing during the extraction stops the work but leaves the window open, so the user can
    // read the log.
    EXPECT_TRUE(dialog.isVisible()) << c.what;
    EXPECT_EQ(Text(Child<QLabel>(dialog, "status")), "Extraction Failed") << c.what;
    const std::string log = Child<QPlainTextEdit>(dialog, "info").toPlainText().toStdString();
    // Compares everything from the last "Extracting first" to the end, so a later line about
    // "second" would fail the test. Without that line rfind finds nothing and substr throws.
    EXPECT_EQ(log.substr(log.rfind("\nExtracting first")),
              "\nExtracting first\nFile extraction process aborted\nExtraction Failed")
        << c.what;
    EXPECT_FALSE(std::filesystem::exists(temp / "dest/second")) << c.what;
  }
}

TEST(UnparcelDialogTest, ShortcutStartsTheExtractedLauncher) {
  TempFolder temp;
  // The launcher is packed as plain text in the folder "bin"; the shortcut refers to it by name
  // and folder.
  const std::string package = PackStub(temp, {{"bin", "start", "echo started"}}, "setup", [&](PIPackage& writer) {
    writer.SetShortcut(true, u"start", u"bin", u"Game.desktop", u"", u"");
    writer.SetDestination(false, W(temp / "dest"), u"", 0);
  });
  ScriptedQuestions questions;
  UnparcelDialog dialog(questions);
  ASSERT_TRUE(dialog.Initialize(W(package)));
  dialog.show();
  // This package has no terms, so the button works without an agreement.
  Child<QPushButton>(dialog, "extract").click();
  ASSERT_EQ(dialog.Session().State(), UnparcelSession::State_Finished);
  const std::string log = Child<QPlainTextEdit>(dialog, "info").toPlainText().toStdString();
  // The text from the last line break on is the final log line.
  EXPECT_EQ(log.substr(log.rfind('\n')), "\nShortcut created: Game.desktop");
  EXPECT_NE(temp.Read("dest/Game.desktop").find("Exec=\"" + temp / "dest/bin/start" + "\""), std::string::npos);
  // The packed data was just a name and bytes, so the permission to run it must have been given
  // during the extraction.
  const auto permissions = std::filesystem::status(temp / "dest/bin/start").permissions();
  EXPECT_NE(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

struct DamagedCase {
  const char* name;
  std::string trailer;  // replaces the package's last 24 bytes, when not empty
  // Nothing is written at the path, so the dialog is given a file that does not exist.
  bool missing;
  const char* message;
};

TEST(UnparcelDialogTest, DamagedPackageIsReportedAndNotShown) {
  const std::vector<DamagedCase> cases = {
      {"no package", "", false, "Unpacker file is corrupted"},
      {"format 0.3", "0.3", false, "Unpacker file version mismatch"},
      {"missing file", "", true, "Error loading unpacker file"},
  };
  for (const DamagedCase& c : cases) {
    TempFolder temp;
    std::string path = temp / "setup";
    // An empty trailer alone means a bare stub with no package behind it. With missing set, path
    // keeps the name of a file that was never made.
    if (c.trailer.empty() && !c.missing) path = temp.Write("setup", kStub);
    if (!c.trailer.empty()) {
      path = PackStub(temp, {{"", "a.txt", "a"}});
      // Opened for reading and writing, because opening for writing alone would empty the file.
      std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
      // Overwrites in place from 24 bytes before the end. The text "0.3" changes three bytes and
      // leaves the other 21 and the file size as they were.
      file.seekp(-24, std::ios::end);
      file.write(c.trailer.c_str(), static_cast<std::streamsize>(c.trailer.size()));
    }
    ScriptedQuestions questions;
    UnparcelDialog dialog(questions);
    EXPECT_FALSE(dialog.Initialize(W(path))) << c.name;
    // Exactly one message is expected. It has an empty title, so the record starts with the
    // separator.
    EXPECT_EQ(questions.shown, std::vector<std::string>{std::string("|") + c.message}) << c.name;
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Unparcel") << c.name;
  }
}

}  // namespace
