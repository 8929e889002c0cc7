/*
 * Drives the tree and the list of an archive project by menu commands, keys, clicks and drops,
 * then compares the text of both views, the messages shown and the modified flag. Each test starts
 * from a small folder on disk that SetUp has already added to one TOC. The list follows the tree:
 * a test makes a folder current first, and the rows it then reads belong to that folder. Answers,
 * chosen paths and dialog steps are queued before the command that asks for them, because the
 * questions come up while the command runs. Many tests clear the modified flag just before the
 * step they examine.
 */
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <filesystem>

#include "ProjectTest.h"
#include "frame/CommandIds.h"
#include "frame/MenuResources.h"
#include "project/ArchiveMemImage.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/EditTOCDlg.h"

namespace {

namespace fs = std::filesystem;

// Holds the project that the tests share: one TOC "Data" at index 0 with the folders a, a/b, a/b/c
// and d, one file in each of them and one beside them.
class ProjectViewsTest : public ProjectTest {
 protected:
  // The base SetUp comes first because NewProject works through the windows it starts. The files
  // must be on disk before AddPaths, which takes what it finds there. Their 300 bytes appear in
  // the list as "1 KB".
  void SetUp() override {
    ProjectTest::SetUp();
    m_root = m_folder.MakeFolder("mod");
    m_folder.Write("mod/top.txt", std::string(300, 't'));
    m_folder.Write("mod/a/one.txt", std::string(300, '1'));
    m_folder.Write("mod/a/b/two.txt", std::string(300, '2'));
    m_folder.Write("mod/a/b/c/three.txt", std::string(300, '3'));
    m_folder.Write("mod/d/four.txt", std::string(300, '4'));
    NewProject("Mod", {"Data", "Data", m_root});
    Doc()->AddPaths(0, {m_root});
  }
  // Folders are looked up with a trailing slash, as in Path("a/b/"), while files and the paths
  // handed to AddPaths go without one.
  std::string Path(const std::string& relative) const { return m_root + "/" + relative; }
  // Making the item current is what fills the list, so calls to ListRows and ListRow come after
  // this.
  void SelectFolder(const std::string& relative) { Tree().setCurrentItem(TreeItem(Path(relative))); }

  // Kept without a trailing slash; the project reports its root with one, hence the m_root + "/"
  // in several expectations.
  std::string m_root;
};

// The view found in the frame is the splitter itself, with the tree on the left and the list on
// the right.
TEST_F(ProjectViewsTest, TheCreatorSplitsTheFrameAThirdAndTheRest) {
  auto* splitter = qobject_cast<QSplitter*>(Frame().FindView());
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->count(), 2);
  const int width = Frame().centralWidget()->width();
  // The handle between the panes takes some of the width and the division rounds down, so the size
  // is compared with a margin of 8 pixels.
  EXPECT_NEAR(splitter->sizes()[0], width / 3, 8);
  // The splitter holds a pane around each control, so it is the parent that is compared.
  EXPECT_EQ(splitter->widget(0), Tree().parentWidget());
  EXPECT_EQ(splitter->widget(1), List().parentWidget());
}

TEST_F(ProjectViewsTest, ListColumnsAreSizedFromTheClientWidth) {
  // With stretching on, the header would give the last column the spare width and the Storage
  // width would not be the one CreateColumns set.
  List().header()->setStretchLastSection(false);
  // Of the 1220 passed in, 20 are set aside before the division. Each column then ends 3 short of
  // its share: 600 - 3 = 597 for the name and 200 - 3 = 197 for each of the others.
  List().CreateColumns(1220);
  // w = 1200: Name 597, then r1 = 600 gives Size 197, r2 = 400 gives Type 197, r3 = 200 gives Storage 197.
  EXPECT_EQ(List().columnWidth(ArchiveFileCtrl::Column_Name), 597);
  EXPECT_EQ(List().columnWidth(ArchiveFileCtrl::Column_Size), 197);
  EXPECT_EQ(List().columnWidth(ArchiveFileCtrl::Column_Type), 197);
  EXPECT_EQ(List().columnWidth(ArchiveFileCtrl::Column_Storage), 197);
  const QTreeWidgetItem* header = List().headerItem();
  EXPECT_EQ(header->text(0).toStdString() + header->text(1).toStdString() + header->text(2).toStdString() +
                header->text(3).toStdString(),
            "NameSizeTypeStorage");
  EXPECT_TRUE(header->textAlignment(ArchiveFileCtrl::Column_Size) & Qt::AlignRight);
  EXPECT_FALSE(header->textAlignment(ArchiveFileCtrl::Column_Name) & Qt::AlignRight);

  // Narrow, the names give up room so that the other columns show their texts whole.
  List().CreateColumns(420);
  // Measured in the list's own font, so the check does not depend on which font the machine has.
  const QFontMetrics metrics = List().fontMetrics();
  EXPECT_GT(List().columnWidth(ArchiveFileCtrl::Column_Storage), metrics.horizontalAdvance("Compress Buffer"));
  EXPECT_GT(List().columnWidth(ArchiveFileCtrl::Column_Size), metrics.horizontalAdvance("Missing File"));
  int total = 0;
  for (int column = 0; column < ArchiveFileCtrl::Column_Count; ++column) total += List().columnWidth(column);
  // 420 less the 20 set aside leaves 400 for the four columns together.
  EXPECT_LE(total, 400);
}

// Division by 1024 drops the remainder, with 1 KB as the least: 1536 gives 1, not 2. Megabytes
// begin at 50 * 1048576 = 52428800; one byte less is still 51199 KB. The largest case, 0xFFFFFFFE,
// lies just below 4096 MB and shows as 4095.
TEST(FormatSizeTest, KilobytesFromOneUpThenMegabytes) {
  const std::pair<uint32_t, const char*> cases[] = {
      {0, "1 KB"},         {1023, "1 KB"},          {1536, "1 KB"},         {2048, "2 KB"},
      {52427776, "51199 KB"}, {52428799, "51199 KB"}, {52428800, "50 MB"}, {0xFFFFFFFE, "4095 MB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ArchiveFileCtrl::FormatSize(bytes), text) << bytes;
}

// Size and type both decide the storage: the empty .bin is stored while the 1023 byte one is
// compressed, and of two files of 5000 bytes the script gets the buffer and the song is stored.
// The last number of a row is its image, 4 for Store, 5 for Compress Stream and 6 for Compress
// Buffer. 5000 / 1024 is 4.88, shown as 4 KB.
TEST_F(ProjectViewsTest, ListShowsSizesAndStorageOfEachFile) {
  // Sparse files: big sizes cost no disk.
  for (const auto& [name, size] : std::vector<std::pair<std::string, uintmax_t>>{
           {"e/empty.bin", 0}, {"e/k1023.bin", 1023}, {"e/k1536.bin", 1536}, {"e/k51199.bin", 52427776},
           {"e/m50.bin", 52428800}, {"e/script.lua", 5000}, {"e/song.mp3", 5000}}) {
    // Write creates the empty file and returns its path, which resize_file then extends to the
    // wanted length.
    fs::resize_file(m_folder.Write("mod/" + name, ""), size);
  }
  Doc()->AddPaths(0, {Path("e")});
  SelectFolder("e/");
  EXPECT_EQ(ListRows(), (std::vector<std::string>{
                            "empty.bin|1 KB|File|Store|4", "k1023.bin|1 KB|File|Compress Stream|5",
                            "k1536.bin|1 KB|File|Compress Stream|5", "k51199.bin|51199 KB|File|Compress Stream|5",
                            "m50.bin|50 MB|File|Compress Stream|5", "script.lua|4 KB|File|Compress Buffer|6",
                            "song.mp3|4 KB|File|Store|4"}));
}

// The files are removed after they were added, so the project still has entries for them and the
// refresh has to notice the loss.
TEST_F(ProjectViewsTest, FilesGoneFromTheDiskShowAsMissingAfterRefresh) {
  m_folder.Write("mod/m/gone.txt", std::string(50, 'g'));
  m_folder.Write("mod/m/gone.lua", std::string(500, 'l'));
  Doc()->AddPaths(0, {Path("m")});
  fs::remove(Path("m/gone.txt"));
  fs::remove(Path("m/gone.lua"));
  SelectFolder("m/");
  // Cleared here so that the flag checked below can come from the refresh alone.
  Doc()->SetModifiedFlag(false);
  Frame().ExecuteCommand(Command_RefreshFiles);
  EXPECT_TRUE(Doc()->IsModified());
  // Only rules without a maximum size apply to a missing file.
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"gone.lua|Missing File|File|Compress Buffer|6",
                                                  "gone.txt|Missing File|File|Compress Stream|5"}));
}

// Nothing on disk differs from the project here, so the flag does not tell whether a refresh found
// a change.
TEST_F(ProjectViewsTest, RefreshOfAnUnchangedProjectStillMarksItModified) {
  Doc()->SetModifiedFlag(false);
  Frame().ExecuteCommand(Command_RefreshFiles);
  EXPECT_TRUE(Doc()->IsModified());
}

// The folder goes with everything below it, including c and three.txt. The parent's list then has
// a single row, because b was its one subfolder.
TEST_F(ProjectViewsTest, DeletingAFolderTwoLevelsDownReselectsItsParent) {
  SelectFolder("a/b/");
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  ContextCommand(Tree(), TreeItem(Path("a/b/")), Command_Delete);
  // The whole list of messages is compared, so a second question or a warning would fail the test
  // too.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to remove the folder: '" + Path("a/b/") + "'"});
  EXPECT_EQ(m_prompt.messages[0].buttons, UserPrompt::Buttons_YesNo);
  EXPECT_EQ(TreeItem(Path("a/b/")), nullptr);
  // Checked first because two null pointers would compare equal in the next line if both the
  // selection and the folder "a" were lost.
  ASSERT_NE(SelectedTreeItem(), nullptr);
  EXPECT_EQ(SelectedTreeItem(), TreeItem(Path("a/")));
  EXPECT_EQ(ListRows(), std::vector<std::string>{"one.txt|1 KB|File|Compress Stream|5"});
  EXPECT_TRUE(Doc()->IsModified());
}

// The flag is cleared before the question, so a refusal that still touched the project would show.
TEST_F(ProjectViewsTest, DeleteAnsweredNoKeepsTheFolder) {
  SelectFolder("a/b/");
  Doc()->SetModifiedFlag(false);
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  ContextCommand(Tree(), TreeItem(Path("a/b/")), Command_Delete);
  EXPECT_NE(TreeItem(Path("a/b/")), nullptr);
  EXPECT_FALSE(Doc()->IsModified());
}

// A folder is shown first, so the list has rows to lose when the TOC above that folder is removed.
TEST_F(ProjectViewsTest, DeletingTheTOCEmptiesTheList) {
  SelectFolder("a/");
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  ContextCommand(Tree(), Tree().topLevelItem(0), Command_Delete);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to remove the TOC: 'Data'"});
  EXPECT_EQ(Tree().topLevelItemCount(), 0);
  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_EQ(List().GetTocIndex(), ArchiveFileCtrl::kNoTOC);
  EXPECT_EQ(Doc()->GetArchiveImage().GetTOCCount(), 0u);
}

// The TOC's own list starts with the folders a and d and the file top.txt, which makes 3 rows;
// new.txt is the fourth.
TEST_F(ProjectViewsTest, AddingFilesWithTheTOCSelectedKeepsItSelected) {
  Tree().setCurrentItem(Tree().topLevelItem(0));
  EXPECT_EQ(List().topLevelItemCount(), 3);
  // Each entry of fileLists answers one Add Files dialog. Write returns the path of the file it
  // made, so that file exists before the command runs.
  m_prompt.fileLists.push_back({m_folder.Write("mod/new.txt", "new")});
  ContextCommand(Tree(), Tree().topLevelItem(0), Command_AddFiles);
  EXPECT_EQ(SelectedTreeItem(), Tree().topLevelItem(0));
  EXPECT_EQ(List().topLevelItemCount(), 4);
}

// The tree left by SetUp as TreeText writes it: folders without their files, two spaces for each
// level. No line has a "*", so the cases that use it also require that nothing is selected after
// the deletion.
constexpr char kDataTree[] = "Data [0]\n  a [2]\n    b [2]\n      c [2]\n  d [2]\n";

// tocCount includes the "Data" TOC from SetUp, and deleted is an index among the top level items.
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct TOCDeletionCase {
  const char* name;
  int tocCount;
  int deleted;
  std::string treeAfter;
};

// ProjectViewsTest is already a test fixture, so the parameter comes in through WithParamInterface
// and not TestWithParam, which would bring in a second testing::Test base.
class TOCDeletionTest : public ProjectViewsTest, public testing::WithParamInterface<TOCDeletionCase> {};

// A right click selects the item it hits: the TOC deleted is the selected one.
TEST_P(TOCDeletionTest, TheSelectedTOCGoesAndTheOthersStay) {
  const char* names[] = {"Data", "Second", "Third"};
  // Starts at 1 because "Data" exists already; with tocCount 3 this adds "Second" and "Third",
  // both empty.
  for (int i = 1; i < GetParam().tocCount; ++i) {
    ASSERT_TRUE(Doc()->GetArchiveImage().CreateTOC(names[i], "Data", m_folder.MakeFolder(names[i]), m_prompt));
  }
  // CreateTOC worked on the image directly, behind the views. Without this call the tree would not
  // yet have the items fetched by index below.
  Doc()->ProjectChanged();
  QTreeWidgetItem* toc = Tree().topLevelItem(GetParam().deleted);
  Tree().setCurrentItem(toc);
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  ContextCommand(Tree(), toc, Command_Delete);
  // Compared as text since toc points to an item that the deletion has taken away.
  EXPECT_EQ(TreeText(), GetParam().treeAfter);
  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_EQ(List().GetTocIndex(), ArchiveFileCtrl::kNoTOC);
  EXPECT_TRUE(Doc()->IsModified());
}

// In FirstOfThree the folders vanish with "Data" and two TOCs without folders remain. In
// MiddleOfThree the "Data" tree stays whole and "Third" moves up to follow it.
INSTANTIATE_TEST_SUITE_P(
    Positions, TOCDeletionTest,
    testing::Values(TOCDeletionCase{"Only", 1, 0, ""}, TOCDeletionCase{"LastOfTwo", 2, 1, kDataTree},
                    TOCDeletionCase{"FirstOfThree", 3, 0, "Second [0]\nThird [0]\n"},
                    TOCDeletionCase{"MiddleOfThree", 3, 1, std::string(kDataTree) + "Third [0]\n"}),
    [](const testing::TestParamInfo<TOCDeletionCase>& info) { return std::string(info.param.name); });

// The three key presses build on each other: the refusal leaves a/b/ selected for the second
// press, and its deletion moves the selection to a/, whose list holds the row for the third.
TEST_F(ProjectViewsTest, TheDeleteKeyAsksAsTheMenuDoes) {
  SelectFolder("a/b/");
  m_prompt.answers.push_back(UserPrompt::Answer_No);
  QTest::keyClick(&Tree(), Qt::Key_Delete);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to remove the folder: '" + Path("a/b/") + "'"});
  EXPECT_NE(TreeItem(Path("a/b/")), nullptr);

  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  QTest::keyClick(&Tree(), Qt::Key_Delete);
  EXPECT_EQ(TreeItem(Path("a/b/")), nullptr);

  // The row exists without another SelectFolder because the deletion above left a/ shown.
  ListRow("one.txt")->setSelected(true);
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  QTest::keyClick(&List(), Qt::Key_Delete);
  // Messages pile up over the test, so the last one is the list's question. It speaks of the
  // selection as a whole and not of a path.
  EXPECT_EQ(m_prompt.messages.back().text, "Are you sure you want to remove the selected files and folders?");
  EXPECT_EQ(ListRow("one.txt"), nullptr);
  EXPECT_TRUE(Doc()->IsModified());
}

// Edits, a refresh and a save may rebuild the items, so the state is compared by names and by
// fresh lookups, not by pointers kept from before.
TEST_F(ProjectViewsTest, ExpansionAndSelectionSurviveEditsRefreshesAndSaves) {
  // This closes the TOC as well. It is expected open again below, since making a/b/ current has to
  // bring that item into view.
  Tree().collapseAll();
  TreeItem(Path("a/"))->setExpanded(true);
  SelectFolder("a/b/");
  // The iterator visits parents before children and does not skip collapsed branches, so the names
  // come out in a fixed order.
  const auto expanded = [this] {
    std::vector<std::string> names;
    for (QTreeWidgetItemIterator it(&Tree()); *it != nullptr; ++it) {
      if ((*it)->isExpanded()) names.push_back((*it)->text(0).toStdString());
    }
    return names;
  };
  const std::vector<std::string> before = expanded();
  // Checked before any edit, so a wrong start is not taken for a state that failed to survive.
  ASSERT_EQ(before, (std::vector<std::string>{"Data", "a"}));
  ListRow("two.txt")->setSelected(true);

  m_prompt.fileLists.push_back({m_folder.Write("mod/d/new.txt", "new")});
  // The files are added at d/ while a/b/ is the folder shown; neither the selection nor the list
  // may move there.
  ContextCommand(Tree(), TreeItem(Path("d/")), Command_AddFiles);
  Frame().ExecuteCommand(Command_RefreshFiles);
  ASSERT_TRUE(Doc()->DoSave(m_folder / "kept.arciv", true));
  EXPECT_EQ(expanded(), before);
  EXPECT_EQ(SelectedTreeItem(), TreeItem(Path("a/b/")));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"c||Folder||2", "two.txt|1 KB|File|Compress Stream|5"}));
  // The selected row is kept as well as the folder: two.txt stays selected and its neighbour c
  // does not become so.
  EXPECT_TRUE(ListRow("two.txt")->isSelected());
  EXPECT_FALSE(ListRow("c")->isSelected());

  // A folder deleted from under the selection leaves its TOC selected.
  SelectFolder("d/");
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  ContextCommand(Tree(), TreeItem(Path("d/")), Command_Delete);
  EXPECT_EQ(SelectedTreeItem(), Tree().topLevelItem(0));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"a||Folder||2", "top.txt|1 KB|File|Compress Stream|5"}));
}

// Tooltips carry full paths where the items show short names. For the TOC it is the root folder
// and not the TOC's name.
TEST_F(ProjectViewsTest, LongNamesShowThemselvesWholeInATooltip) {
  SelectFolder("a/");
  EXPECT_EQ(TreeItem(Path("a/b/"))->toolTip(0).toStdString(), Path("a/b/"));
  EXPECT_EQ(Tree().topLevelItem(0)->toolTip(0).toStdString(), m_root + "/");
  EXPECT_EQ(ListRow("one.txt")->toolTip(0).toStdString(), Path("a/one.txt"));
}

// The two new files test both places: one in a folder the project knows, one in a folder it has
// yet to make.
TEST_F(ProjectViewsTest, AddNewFilesTakesWhatAppearedBelowTheRoots) {
  SelectFolder("a/");
  Doc()->SetModifiedFlag(false);
  m_folder.Write("mod/a/fresh.lua", std::string(300, 'f'));
  m_folder.Write("mod/New Folder/Ünïcode.txt", std::string(300, 'u'));
  ContextCommand(Tree(), nullptr, Command_AddNewFiles);
  // Each line gives the TOC and the path relative to its root. The accented name must come through
  // unchanged.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"2 files added:\nData: a/fresh.lua\nData: New Folder/Ünïcode.txt"});
  EXPECT_TRUE(Doc()->IsModified());
  // Files are listed in the order they were added, so fresh.lua follows one.txt. The other new
  // file is not here because it belongs to another folder.
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"b||Folder||2", "one.txt|1 KB|File|Compress Stream|5",
                                                  "fresh.lua|1 KB|File|Compress Buffer|6"}));

  // The first run took both files, so the second finds nothing and must leave the flag alone.
  Doc()->SetModifiedFlag(false);
  Frame().ExecuteCommand(Command_AddNewFiles);
  EXPECT_EQ(m_prompt.messages.back().text, "No new files below the TOC root folders.");
  EXPECT_FALSE(Doc()->IsModified());
}

// Delete and Edit TOC need an item under the pointer, so over empty space they ask nothing and
// change nothing, even with d/ selected.
TEST_F(ProjectViewsTest, EmptySpaceInTheTreeTargetsNothingButAddFilesUsesTheSelection) {
  SelectFolder("d/");
  Doc()->SetModifiedFlag(false);
  ContextCommand(Tree(), nullptr, Command_Delete);
  ContextCommand(Tree(), nullptr, Command_EditTOC);
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_FALSE(Doc()->IsModified());

  m_prompt.fileLists.push_back({m_folder.Write("mod/d/five.txt", std::string(300, '5'))});
  ContextCommand(Tree(), nullptr, Command_AddFiles);
  EXPECT_EQ(m_prompt.asked.back().caption, "Add Files");
  // The dialog starts at the TOC's root, although d/ is the folder selected.
  EXPECT_EQ(m_prompt.asked.back().start, m_root + "/");
  EXPECT_EQ(SelectedTreeItem(), TreeItem(Path("d/")));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"four.txt|1 KB|File|Compress Stream|5",
                                                  "five.txt|1 KB|File|Compress Stream|5"}));
}

// A double click by a user begins with an ordinary click, so both are sent. They go to the
// viewport because visualItemRect gives its coordinates.
TEST_F(ProjectViewsTest, DoubleClickOnASubfolderSelectsItInTheTreeAndListsIt) {
  SelectFolder("a/");
  QTreeWidgetItem* row = ListRow("b");
  ASSERT_NE(row, nullptr);
  const QPoint centre = List().visualItemRect(row).center();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, centre);
  EXPECT_EQ(SelectedTreeItem(), TreeItem(Path("a/b/")));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"c||Folder||2", "two.txt|1 KB|File|Compress Stream|5"}));

  // A file row opens nothing.
  const QPoint file = List().visualItemRect(ListRow("two.txt")).center();
  QTest::mouseClick(List().viewport(), Qt::LeftButton, {}, file);
  QTest::mouseDClick(List().viewport(), Qt::LeftButton, {}, file);
  EXPECT_EQ(SelectedTreeItem(), TreeItem(Path("a/b/")));
}

// One choice, three outcomes: added.txt goes in, one.txt is a duplicate reported in the log alone,
// and the file outside the root raises the message. One bad file does not stop the others.
TEST_F(ProjectViewsTest, OneAddFilesWithADuplicateAndAFileFromAnotherRoot) {
  SelectFolder("a/");
  const std::string added = m_folder.Write("mod/a/added.txt", std::string(300, 'n'));
  const std::string elsewhere = m_folder.Write("other/outside.txt", "outside");
  m_prompt.fileLists.push_back({added, Path("a/one.txt"), elsewhere});
  ContextCommand(List(), nullptr, Command_AddFiles);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Files not added.  They must reside under the root folder."});
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"b||Folder||2", "one.txt|1 KB|File|Compress Stream|5",
                                                  "added.txt|1 KB|File|Compress Stream|5"}));
  const std::string log = WarningsLog();
  EXPECT_NE(log.find("File " + Path("a/one.txt") + " not added. Duplicate file."), std::string::npos) << log;
  // The duplicate and the outside file have their own reports; neither may also be logged as not
  // found.
  EXPECT_EQ(log.find("not added. File not found."), std::string::npos) << log;
  EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(ProjectViewsTest, ListCommandsWaitForAShownFolder) {
  // SetUp adds files but makes no folder current, so the list has no TOC yet; the test depends on
  // this.
  ASSERT_EQ(List().GetTocIndex(), ArchiveFileCtrl::kNoTOC);
  ContextCommand(List(), nullptr, Command_AddFiles);
  ContextCommand(List(), nullptr, Command_Delete);
  EXPECT_TRUE(m_prompt.asked.empty());
  EXPECT_TRUE(m_prompt.messages.empty());
}

// A folder and a file are selected together, and the right click on one of them must not drop the
// other from the selection.
TEST_F(ProjectViewsTest, ListDeleteRemovesTheSelectedFilesAndFolders) {
  SelectFolder("a/");
  ListRow("b")->setSelected(true);
  ListRow("one.txt")->setSelected(true);
  m_prompt.answers.push_back(UserPrompt::Answer_Yes);
  ContextCommand(List(), ListRow("one.txt"), Command_Delete);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Are you sure you want to remove the selected files and folders?"});
  // The folder stays, empty, and is listed again.
  EXPECT_EQ(SelectedTreeItem(), TreeItem(Path("a/")));
  EXPECT_EQ(List().topLevelItemCount(), 0);
  EXPECT_EQ(TreeItem(Path("a/b/")), nullptr);
  // The folder must still be found in the image, not just in the tree, and hold no files.
  EXPECT_TRUE(Doc()->GetArchiveImage().FindFolder(0, Path("a/"))->m_files.empty());
  EXPECT_TRUE(Doc()->IsModified());
}

// Add Folder from the list starts at the folder shown, d/. The new subfolder is listed above
// four.txt though it was added later.
TEST_F(ProjectViewsTest, ListAddFolderStartsAtTheShownFolder) {
  SelectFolder("d/");
  m_folder.Write("mod/d/more/six.txt", std::string(300, '6'));
  m_prompt.choices.push_back(Path("d/more"));
  ContextCommand(List(), nullptr, Command_AddFolder);
  EXPECT_EQ(m_prompt.asked.back().caption, "Folder To Add");
  EXPECT_EQ(m_prompt.asked.back().start, Path("d/"));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"more||Folder||2", "four.txt|1 KB|File|Compress Stream|5"}));
}

// seven.txt gets in even though the link beside it fails, so the project has changed and the flag
// must say so.
TEST_F(ProjectViewsTest, FolderPartlyAddedStillCountsAsAChange) {
  SelectFolder("d/");
  Doc()->SetModifiedFlag(false);
  m_folder.Write("mod/d/part/seven.txt", std::string(300, '7'));
  // A link that leads nowhere cannot be added; the file beside it is.
  fs::create_symlink(m_folder / "missing", Path("d/part/broken.txt"));
  m_prompt.choices.push_back(Path("d/part"));
  ContextCommand(List(), nullptr, Command_AddFolder);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"part||Folder||2", "four.txt|1 KB|File|Compress Stream|5"}));
}

// With the root moved to a/, top.txt and the folder d fall outside and go. The folder a is now the
// root itself, so b moves up to the first level.
TEST_F(ProjectViewsTest, EditTOCRenamesAndANewRootKeepsOnlyTheFilesBelowIt) {
  Doc()->SetModifiedFlag(false);
  // The step is queued before the command because the dialog is modal and the command returns
  // after it closes.
  m_script.Then<EditTOCDlg>([this](EditTOCDlg& dialog) {
    EXPECT_EQ(dialog.GetFields().name, "Data");
    EXPECT_EQ(dialog.GetFields().rootPath, m_root + "/");
    dialog.GetNameEdit()->setText(QStringLiteral("Main"));
    dialog.GetRootEdit()->setText(QString::fromStdString(Path("a")));
    dialog.accept();
  });
  ContextCommand(Tree(), Tree().topLevelItem(0), Command_EditTOC);
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(TreeText(),
            "Main [0]\n"
            "  b [2]\n"
            "    c [2]\n");
}

TEST_F(ProjectViewsTest, ContextMenusOfferTheirCommands) {
  const auto texts = [](const QMenu& menu) {
    std::vector<std::string> entries;
    // A separator has no text of its own to compare, so it is written as "-". The "&" marks the
    // letter used from the keyboard.
    for (const QAction* action : menu.actions()) entries.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return entries;
  };
  EXPECT_EQ(texts(*Tree().GetContextMenu()),
            (std::vector<std::string>{"&New TOC", "&Edit TOC", "-", "&Add Files", "Add &Folder", "Add &New Files", "-",
                                      "&Delete"}));
  EXPECT_EQ(texts(*List().GetContextMenu()),
            (std::vector<std::string>{"&Add Files", "Add &Folder", "-", "&Storage", "-", "&Delete"}));
  // Separators count as actions too: Add Files is 0, Add Folder 1, the first separator 2 and
  // Storage 3.
  const QMenu* storage = List().GetContextMenu()->actions()[3]->menu();
  ASSERT_NE(storage, nullptr);
  EXPECT_EQ(texts(*storage),
            (std::vector<std::string>{"By &Rules", "&Store", "Compress S&tream", "Compress &Buffer"}));
}

// A drag from the desktop as the window system would deliver it.
void Drop(QWidget* target, const std::vector<std::string>& paths) {
  // Both events keep a pointer to this object, so it has to outlive them.
  QMimeData data;
  QList<QUrl> urls;
  for (const std::string& path : paths) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
  data.setUrls(urls);
  const QPoint at(10, 10);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  // A failed ASSERT leaves this helper but not the test that called it. The target has to accept
  // the enter event before a drop makes sense.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  ASSERT_TRUE(drop.isAccepted());
  // Lets anything the drop has queued run before the caller looks at the views.
  QApplication::processEvents();
}

// The list shows d/ when the folder lands on it, yet the files go to drop/, where they lie on
// disk, and not into d/.
TEST_F(ProjectViewsTest, DroppingAFolderAddsItLikeAddFolder) {
  SelectFolder("d/");
  Doc()->SetModifiedFlag(false);
  m_folder.Write("mod/drop/Deep/Eight.TXT", std::string(300, '8'));
  m_folder.Write("mod/drop/nine.lua", std::string(300, '9'));
  Drop(List().viewport(), {Path("drop")});
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_NE(TreeItem(Path("drop/Deep/")), nullptr);
  SelectFolder("drop/");
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"Deep||Folder||2", "nine.lua|1 KB|File|Compress Buffer|6"}));
  EXPECT_TRUE(m_prompt.messages.empty());
}

// A new file, a duplicate, and a file and a folder from outside the root in one drop. The two
// outside paths share a single message.
TEST_F(ProjectViewsTest, DroppedFilesAreAddedLikeAddFilesWithTheSameWarnings) {
  SelectFolder("d/");
  const std::string fresh = m_folder.Write("mod/d/ten.txt", std::string(300, 'x'));
  const std::string outside = m_folder.Write("other/outside.txt", "outside");
  Drop(List().viewport(), {fresh, Path("d/four.txt"), outside, m_folder.MakeFolder("other/folder")});
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Files not added.  They must reside under the root folder."});
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"four.txt|1 KB|File|Compress Stream|5",
                                                  "ten.txt|1 KB|File|Compress Stream|5"}));
  EXPECT_NE(WarningsLog().find("File " + Path("d/four.txt") + " not added. Duplicate file."), std::string::npos);
}

// The path itself lies below the root, so the missing folder in the list is what makes the enter
// event refused.
TEST_F(ProjectViewsTest, NothingCanBeDroppedWhileNoFolderIsShown) {
  ASSERT_EQ(List().GetTocIndex(), ArchiveFileCtrl::kNoTOC);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(Path("d")))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(List().viewport(), &enter);
  EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
