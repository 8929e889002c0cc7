/*
 * Checks the main frame and its document template: which commands are enabled, how documents open,
 * replace one another and close, and what caption, menus and empty client area then show. Most
 * tests start the application and use two archives that SetUp writes but does not open. Questions
 * are answered from the queues in m_prompt, filled before the call that asks. The last two tests
 * need no application; they register stub creators on a template of their own.
 */
#include <QAction>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>

#include "AppTest.h"
#include "SameColour.h"
#include "TestArchives.h"
#include "frame/CommandIds.h"
#include "frame/DocViewCreator.h"
#include "frame/Document.h"
#include "frame/FrameClientArea.h"
#include "frame/MDSDIDocTemplate.h"
#include "viewer/ArchiveView.h"

namespace {

class FrameTest : public AppTest {
 protected:
  void SetUp() override {
    WritePipeline();
    ASSERT_TRUE(Start());
    m_first = MakeArchive(m_folder, "first.big", {{"Data", "a.txt", "first"}});
    m_second = MakeArchive(m_folder, "second.big", {{"Data", "b.txt", "second"}});
  }

  std::string m_first;
  std::string m_second;
};

TEST_F(FrameTest, FileCommandsFollowTheDocument) {
  EXPECT_TRUE(Enabled(Command_FileOpen));
  EXPECT_TRUE(Enabled(Command_FileNew));
  // With no document open there is nothing to close, save or test, while New and Open stay
  // available.
  EXPECT_FALSE(Enabled(Command_FileClose));
  EXPECT_FALSE(Enabled(Command_FileSave));
  EXPECT_FALSE(Enabled(Command_FileSaveAs));
  EXPECT_FALSE(Enabled(Command_TestArchive));

  m_prompt.choices.push_back(m_first);
  Frame().ExecuteCommand(Command_FileOpen);
  EXPECT_EQ(m_prompt.messages.size(), 0u);
  ASSERT_NE(CurrentArchiveView(), nullptr);
  EXPECT_TRUE(Enabled(Command_FileOpen));
  EXPECT_TRUE(Enabled(Command_FileClose));
  // An opened archive can be closed, but opening it alone does not enable Save.
  EXPECT_FALSE(Enabled(Command_FileSave));

  Frame().ExecuteCommand(Command_FileClose);
  EXPECT_EQ(Frame().FindView(), nullptr);
  EXPECT_EQ(m_app->GetFirstDocTemplate()->GetDocument(), nullptr);
  // Closing also resets the template's type, and the menu bar falls back to the two menus that
  // need no document.
  EXPECT_EQ(m_app->GetFirstDocTemplate()->GetCurrentDocType(), MDSDIDocTemplate::kNoDocType);
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright");
  EXPECT_FALSE(Enabled(Command_FileClose));
}

TEST_F(FrameTest, OpeningAnotherFileReplacesTheDocumentAndItsMenu) {
  ASSERT_NE(m_app->OpenDocumentFile(m_first), nullptr);
  ASSERT_NE(m_app->OpenDocumentFile(m_second), nullptr);
  // windowTitle() returns the text with Qt's "[*]" in it, the place where the window system shows
  // a modified mark.
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright - second.big[*]");
  // One Archive menu, not two: the second document's menu takes the place of the first one's.
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Archive", "&Help"}));
  EXPECT_EQ(Frame().GetActiveDocument()->GetPathName(), m_second);
  EXPECT_EQ(Frame().GetActiveDocument(), m_app->GetFirstDocTemplate()->GetDocument());
}

TEST_F(FrameTest, OpeningTheOpenFileAnswersWithItsDocument) {
  Document* document = m_app->OpenDocumentFile(m_first);
  ASSERT_NE(document, nullptr);
  QWidget* view = Frame().FindView();
  // The same document and the same view come back, so asking for a file that is already open does
  // not load it again.
  EXPECT_EQ(m_app->OpenDocumentFile(m_first), document);
  EXPECT_EQ(Frame().FindView(), view);
}

TEST_F(FrameTest, CancelledSaveQuestionKeepsTheDocument) {
  Document* document = m_app->OpenDocumentFile(m_first);
  ASSERT_NE(document, nullptr);
  document->SetModifiedFlag(true);
  // Cancel stops the whole opening: the call answers null and the first document stays active.
  m_prompt.answers.push_back(UserPrompt::Answer_Cancel);
  EXPECT_EQ(m_app->OpenDocumentFile(m_second), nullptr);
  ASSERT_EQ(m_prompt.messages.size(), 1u);
  EXPECT_EQ(m_prompt.messages[0].text, "Save changes to first.big?");
  EXPECT_EQ(m_prompt.messages[0].buttons, UserPrompt::Buttons_YesNoCancel);
  EXPECT_EQ(Frame().GetActiveDocument(), document);

  // No: the document goes without saving.
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  EXPECT_NE(m_app->OpenDocumentFile(m_second), nullptr);
  EXPECT_EQ(Frame().GetActiveDocument()->GetPathName(), m_second);
}

TEST_F(FrameTest, UnknownTypeLeavesTheOpenDocument) {
  ASSERT_NE(m_app->OpenDocumentFile(m_first), nullptr);
  // No type is registered for .arc. The type is looked up before the open document is closed, so
  // the first archive survives this mistake.
  EXPECT_EQ(m_app->OpenDocumentFile(m_folder.Write("x.arc", "")), nullptr);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Unrecognized File Type"});
  EXPECT_EQ(Frame().GetActiveDocument()->GetPathName(), m_first);
}

TEST_F(FrameTest, FailedOpenLeavesTheFrameEmpty) {
  ASSERT_NE(m_app->OpenDocumentFile(m_first), nullptr);
  // The extension .big is known, so the first archive is closed before loading begins. The file
  // holds just eight characters and fails to load, which leaves no document at all.
  EXPECT_EQ(m_app->OpenDocumentFile(m_folder.Write("broken.big", "_ARCHIVE")), nullptr);
  EXPECT_EQ(MessageTexts(),
            std::vector<std::string>{"Error loading archive. Truncated: the file ends before the archive does."});
  EXPECT_EQ(Frame().FindView(), nullptr);
  EXPECT_EQ(MenuBarTitles(), (std::vector<std::string>{"&File", "&Help"}));
  // The first archive was closed on the way: the caption names no document.
  EXPECT_EQ(Frame().windowTitle().toStdString(), "Parcelwright");
}

TEST_F(FrameTest, FileCommandsHaveTheUsualKeys) {
  const std::pair<int, const char*> keys[] = {{Command_FileNew, "Ctrl+N"},   {Command_FileOpen, "Ctrl+O"},
                                              {Command_FileSave, "Ctrl+S"},  {Command_FileClose, "Ctrl+W"},
                                              {Command_AppExit, "Ctrl+Q"}};
  for (const auto& [command, key] : keys) {
    // A missing action ends the test here; the next line would otherwise go through a null
    // pointer.
    ASSERT_NE(Frame().FindCommandAction(command), nullptr) << key;
    EXPECT_EQ(Frame().FindCommandAction(command)->shortcut(), QKeySequence(QString::fromLatin1(key))) << key;
  }
}

TEST_F(FrameTest, EmptyClientAreaIsDarkGreyWithASunkenBorder) {
  Frame().resize(300, 200);
  const QImage image = Frame().centralWidget()->grab().toImage();
  const QPalette& colours = Frame().centralWidget()->palette();
  const int right = image.width() - 1;
  const int bottom = image.height() - 1;
  // The middle of the picture lies away from the border lines, so it shows the bare background.
  EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(64, 64, 64));
  EXPECT_TRUE(SameColour(image.pixelColor(5, 0), colours.color(QPalette::Dark)));
  EXPECT_TRUE(SameColour(image.pixelColor(0, 5), colours.color(QPalette::Dark)));
  EXPECT_TRUE(SameColour(image.pixelColor(5, bottom), colours.color(QPalette::Light)));
  EXPECT_TRUE(SameColour(image.pixelColor(right, 5), colours.color(QPalette::Light)));
  EXPECT_TRUE(SameColour(image.pixelColor(5, 1), colours.color(QPalette::Shadow)));
  EXPECT_TRUE(SameColour(image.pixelColor(right - 1, 5), colours.color(QPalette::Button)));
  EXPECT_EQ(Frame().minimumSize(), QSize(100, 100));
}

TEST_F(FrameTest, TemplateFiltersAndTypeSelection) {
  MDSDIDocTemplate& docTemplate = *m_app->GetFirstDocTemplate();
  // No document has been opened yet, so there is no type to name a filter or an extension.
  EXPECT_EQ(docTemplate.GetSaveFilter(), "");
  EXPECT_EQ(docTemplate.GetDefaultExtension(), "");
  // The extension is compared without regard to case: "X.Big" matches ".big".
  EXPECT_TRUE(docTemplate.SelectDocTypeByPath("/some/where/X.Big"));
  // The dot belongs to a folder name; the last part of the path, "noext", has no extension.
  EXPECT_FALSE(docTemplate.SelectDocTypeByPath("/some/where.big/noext"));
  EXPECT_TRUE(docTemplate.SelectDocType("ARCHIVE"));
  EXPECT_TRUE(docTemplate.SelectDocType("create archive"));
  // Type names ignore case but must match a registered name whole; beginning with "Archive" is not
  // enough.
  EXPECT_FALSE(docTemplate.SelectDocType("Archive Project"));

  ASSERT_NE(m_app->OpenDocumentFile(m_first), nullptr);
  EXPECT_EQ(docTemplate.GetSaveFilter(), "Archive (*.big)|*.big||");
  EXPECT_EQ(docTemplate.GetDefaultExtension(), ".big");
}

// Fills the creator argument of RegisterCreator. Both methods return null, so it suits tests that
// register types but open nothing.
struct NoCreator : DocViewCreator {
  std::unique_ptr<Document> CreateDocument() override { return nullptr; }
  View* CreateView(const CreationContext&) override { return nullptr; }
};

TEST(TemplateDeathTest, TypeNamesAreUniqueIgnoringCase) {
  // In this style GoogleTest starts the test program afresh for the child process, which avoids
  // forking a process that may already run several threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  MDSDIDocTemplate docTemplate(1, "Parcelwright");
  docTemplate.RegisterCreator(std::make_unique<NoCreator>(), "Archive", ".big", 205, "&Archive");
  // "archive" differs from the registered "Archive" by case alone, and that is enough to abort.
  // The last argument is a pattern looked for in what the child writes to stderr.
  EXPECT_DEATH(docTemplate.RegisterCreator(std::make_unique<NoCreator>(), "archive", ".arc", 0, ""), "dbBreak");
}

TEST(TemplateTest, OpenFilterListsEveryTypeInRegistrationOrder) {
  MDSDIDocTemplate docTemplate(1, "Parcelwright");
  docTemplate.RegisterCreator(std::make_unique<NoCreator>(), "Create Archive", ".arciv", 206, "&Archive");
  docTemplate.RegisterCreator(std::make_unique<NoCreator>(), "Archive", ".big", 205, "");
  // The filter starts with one entry that joins all the extensions, followed by an entry for each
  // type. Create Archive was registered first and so leads in both places.
  EXPECT_EQ(docTemplate.GetOpenFilter(),
            "Data Files (*.arciv; *.big)|*.arciv; *.big|Create Archive (*.arciv)|*.arciv|Archive (*.big)|*.big|");
  EXPECT_EQ(docTemplate.GetDocTypes()[0].menuId, 206);
  // Without a title the type has no menu.
  EXPECT_EQ(docTemplate.GetDocTypes()[1].menuId, 0);
}

}  // namespace
