/*
 * Tests the dialog that offers the new file types and the About box, partly as a bare object and
 * partly through the frame's commands. A command test hands its action to WithNextModal before it
 * runs the command, because the dialog's event loop is what delivers that action.
 */
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <functional>

#include "AppTest.h"
#include "app/AboutDlg.h"
#include "app/NewFileDlg.h"
#include "frame/CommandIds.h"

namespace {

// Runs action on the next modal dialog once it is open, as the user would.
void WithNextModal(std::function<void(QDialog&)> action) {
  // The queued call waits for the next event pass, which is the dialog's own once the command has
  // opened it. The action is captured by copy because this function has returned by then.
  QMetaObject::invokeMethod(
      qApp,
      [action] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
          ADD_FAILURE() << "no modal dialog";
          return;
        }
        action(*dialog);
      },
      Qt::QueuedConnection);
}

TEST(NewFileDlgTest, ListsTheCreatableTypesWithTheFirstSelected) {
  NewFileDlg dialog;
  EXPECT_EQ(dialog.windowTitle().toStdString(), "New Mod Package");
  ASSERT_EQ(dialog.GetTypeList()->count(), 1);
  EXPECT_EQ(dialog.GetTypeList()->item(0)->text().toStdString(), "Create Archive");
  EXPECT_TRUE(dialog.GetTypeList()->item(0)->isSelected());
  EXPECT_EQ(dialog.GetDescription()->text().toStdString(),
            "Create a custom archive project.  This will let you add as much data to the archive as you like.  "
            "Mainly used in creating Total Conversion Mods.");
  dialog.GetTypeList()->clearSelection();
  EXPECT_EQ(dialog.GetDescription()->text().toStdString(), "");
  // Accepting without a selection is allowed and gives an empty type, which the File New command
  // reports as unrecognized.
  dialog.accept();
  EXPECT_EQ(dialog.GetChosenType(), "");
}

using NewAndAboutTest = AppTest;

TEST_F(NewAndAboutTest, NewWithoutSelectionIsAnUnrecognizedType) {
  WritePipeline();
  ASSERT_TRUE(Start());
  WithNextModal([](QDialog& dialog) {
    auto& newFile = dynamic_cast<NewFileDlg&>(dialog);
    newFile.GetTypeList()->clearSelection();
    newFile.accept();
  });
  Frame().ExecuteCommand(Command_FileNew);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unrecognized File Type"});
  EXPECT_EQ(Frame().FindView(), nullptr);
}

TEST_F(NewAndAboutTest, NewCancelledDoesNothing) {
  WritePipeline();
  ASSERT_TRUE(Start());
  WithNextModal([](QDialog& dialog) { dialog.reject(); });
  Frame().ExecuteCommand(Command_FileNew);
  EXPECT_TRUE(m_prompt.messages.empty());
}

TEST_F(NewAndAboutTest, AboutShowsTheVersion) {
  WritePipeline();
  ASSERT_TRUE(Start());
  std::string caption;
  std::vector<std::string> texts;
  bool hasIcon = false;
  // Capturing the locals by reference works because the dialog closes before ExecuteCommand
  // returns. The values are copied out while the dialog exists.
  WithNextModal([&](QDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      // Labels without text, such as one that holds just the icon, are left out of the comparison.
      if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
      hasIcon = hasIcon || !label->pixmap().isNull();
    }
    dialog.accept();
  });
  Frame().ExecuteCommand(Command_AppAbout);
  EXPECT_EQ(caption, "About Parcelwright");
  EXPECT_EQ(texts, std::vector<std::string>{"Parcelwright Version 1.01"});
  EXPECT_TRUE(hasIcon);
}

}  // namespace
