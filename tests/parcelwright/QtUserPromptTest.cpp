/*
 * Runs the real Qt dialogs behind QtUserPrompt, with ModalScript playing the user. Each step is
 * queued before the prompt call, because that call does not return until its dialog has closed.
 * The steps record what a dialog proposes, then accept or reject it, and the tests compare the
 * records afterwards.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "ModalScript.h"
#include "frame/QtUserPrompt.h"
#include "support/TempFolder.h"

namespace {

std::string Directory(const QFileDialog& dialog) { return dialog.directory().absolutePath().toStdString(); }

class QtUserPromptTest : public testing::Test {
 protected:
  QtUserPrompt m_prompt{"Parcelwright"};
  ModalScript m_script;
  TempFolder m_folder;
};

// Four dialogs in turn: no proposal and no earlier choice gives home; the proposal "first" is used
// and "second" chosen; a cleared path falls back on that choice; a given folder wins over it. One
// prompt object serves all four, since it has to remember the choice between calls.
TEST_F(QtUserPromptTest, DialogsStartAtTheProposalElseTheLastChoiceElseHome) {
  const std::string first = m_folder.MakeFolder("first");
  const std::string second = m_folder.MakeFolder("second");
  std::vector<std::string> starts;
  const auto rejectAndKeep = [&starts](QFileDialog& dialog) {
    starts.push_back(Directory(dialog));
    dialog.reject();
  };

  std::string path;
  m_script.Then<QFileDialog>(rejectAndKeep);
  EXPECT_FALSE(m_prompt.ChooseFolder("Choose Root Folder", path));

  path = first;
  m_script.Then<QFileDialog>([&](QFileDialog& dialog) {
    starts.push_back(Directory(dialog));
    dialog.setDirectory(QString::fromStdString(second));
    // The user's OK; accept() itself is not public in a file dialog.
    static_cast<QDialog&>(dialog).accept();
  });
  EXPECT_TRUE(m_prompt.ChooseFolder("Folder To Add", path));
  EXPECT_EQ(path, second);

  path.clear();
  m_script.Then<QFileDialog>(rejectAndKeep);
  EXPECT_FALSE(m_prompt.ChooseFile("Open", "Archive (*.big)|*.big||", false, path));
  std::vector<std::string> files;
  m_script.Then<QFileDialog>(rejectAndKeep);
  EXPECT_FALSE(m_prompt.ChooseFiles("Add Files", "All Files (*.*)|*.*||", first, files));

  EXPECT_EQ(starts, (std::vector<std::string>{QDir::homePath().toStdString(), first, second, first}));
}

// The proposed path is split between the dialog's folder and its file name, and the suffix "big"
// is taken from the pattern "*.big".
TEST_F(QtUserPromptTest, SavingProposesTheNameAndTheFilterExtension) {
  std::string selected;
  std::string suffix;
  std::string start;
  m_script.Then<QFileDialog>([&](QFileDialog& dialog) {
    start = Directory(dialog);
    selected = dialog.selectedFiles().value(0).toStdString();
    suffix = dialog.defaultSuffix().toStdString();
    dialog.reject();
  });
  std::string path = m_folder / "mod.big";
  EXPECT_FALSE(m_prompt.ChooseFile("Build Archive", "Archive File (*.big)|*.big||", true, path));
  EXPECT_EQ(start, m_folder.Path());
  EXPECT_EQ(selected, m_folder / "mod.big");
  EXPECT_EQ(suffix, "big");
}

// The file must exist, otherwise there would be nothing to replace and the order of the two
// messages would go untested. Only one message box is scripted, the refusal.
TEST_F(QtUserPromptTest, ARefusedChoiceIsToldOverTheDialogBeforeAnyReplaceQuestion) {
  const std::string source = m_folder.Write("source.big", "a source, not to be replaced");
  QFileDialog* fileDialog = nullptr;
  std::string told;
  m_script.Then<QFileDialog>([&](QFileDialog& dialog) {
    // Kept for the next step, which runs while ChooseSaveFile still has this dialog open.
    fileDialog = &dialog;
    dialog.selectFile(QString::fromStdString(source));
    // The user's Save, once the script's step is over.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::QueuedConnection);
  });
  m_script.Then<QMessageBox>([&](QMessageBox& box) {
    told = box.text().toStdString();
    box.button(QMessageBox::Ok)->click();
    // The file dialog is still open for another choice; the user gives up.
    QMetaObject::invokeMethod(fileDialog, "reject", Qt::QueuedConnection);
  });
  std::string path = m_folder.Path();
  // An empty string means the choice is allowed; other text is the reason shown to the user.
  const auto refusal = [&source](const std::string& chosen) {
    return chosen == source ? chosen + ": the archive would overwrite its source file" : std::string();
  };
  EXPECT_FALSE(m_prompt.ChooseSaveFile("Build Archive", "Archive File (*.big)|*.big||", path, refusal));
  EXPECT_EQ(told, source + ": the archive would overwrite its source file");
  EXPECT_EQ(ReadWholeFile(source), "a source, not to be replaced");
}

// Yes is clicked outright, so the answer shows which button was pressed and the default is checked
// on its own.
TEST_F(QtUserPromptTest, YesNoQuestionsDefaultToNo) {
  bool defaultIsNo = false;
  m_script.Then<QMessageBox>([&](QMessageBox& box) {
    defaultIsNo = box.defaultButton() == box.button(QMessageBox::No);
    box.button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(m_prompt.MessageBox("Remove it?", {}, UserPrompt::Buttons_YesNo), UserPrompt::Answer_Yes);
  EXPECT_TRUE(defaultIsNo);
}

}  // namespace
