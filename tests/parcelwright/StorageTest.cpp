/*
 * Drives the storage rules dialog and the file list's storage menu through their widgets and
 * compares the saved project byte for byte. SetUp saves a small project and keeps its text; a test
 * then changes something through the interface, edits a copy of that text with RulesText or
 * WithStore, and compares it with what SavedAgain reads back. Modal dialogs are answered by
 * scripts, which have to be queued in m_script before the command that opens the dialogs.
 */
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <regex>

#include "ProjectTest.h"
#include "frame/CommandIds.h"
#include "project/ArchiveMemImage.h"
#include "projectdoc/ArchiveFileCtrl.h"
#include "projectdoc/ArchiveFolderCtrl.h"
#include "projectdoc/CreateArchiveDoc.h"
#include "projectdoc/EditTOCDlg.h"
#include "projectdoc/StorageRulesDlg.h"

namespace {

// Rules as a person editing the project file would type them, keys in the order the
// file already uses.
std::string RulesText(const std::vector<StorageRule>& rules, const std::vector<std::string>& keyOrder) {
  // The first line has no indentation and the last no line break, because the text replaces a
  // range that starts at the word Storage and ends right after the closing brace and comma.
  std::string text = "Storage = {\r\n";
  for (size_t i = 0; i < rules.size(); ++i) {
    text += "          [" + std::to_string(i) + "] = {\r\n";
    for (const std::string& key : keyOrder) {
      std::string value;
      // Only the wildcard is quoted, and -1 for no bound is written as it stands: {"*.png", 10,
      // -1, 0} gives "*.png", 10, -1 and 0.
      if (key == "Wildcard") value = "\"" + rules[i].m_wildcard + "\"";
      if (key == "MinSize") value = std::to_string(rules[i].m_minSize);
      if (key == "MaxSize") value = std::to_string(rules[i].m_maxSize);
      if (key == "Storage") value = std::to_string(rules[i].m_storage);
      text += "            " + key + " = " + value + ",\r\n";
    }
    text += "          },\r\n";
  }
  return text + "        },";
}

class StorageTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_root = m_folder.MakeFolder("mod");
    // The sizes lie on both sides of the first default rule, "*.*" up to 100 bytes: only tiny.png
    // with its 20 bytes falls under it.
    m_folder.Write("mod/notes.txt", std::string(300, 'n'));
    m_folder.Write("mod/art/logo.png", std::string(400, 'p'));
    m_folder.Write("mod/art/tiny.png", std::string(20, 't'));
    m_folder.Write("mod/art/ai.lua", std::string(500, 'l'));
    NewProject("Mod", {"Data", "Data", m_root});
    Doc()->AddPaths(0, {m_root});
    m_project = m_folder / "mod.arciv";
    EXPECT_TRUE(Doc()->DoSave(m_project, true));
    m_before = ReadWholeFile(m_project);
  }

  // The modified flag must be clear before the action under test, or the first check would prove
  // nothing about that action.
  std::string SavedAgain() {
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Doc()->DoSave(m_project, true));
    return ReadWholeFile(m_project);
  }

  // The project as saved before, with the file's Store value changed by hand.
  std::string WithStore(std::string text, const std::string& file, int store) const {
    // The quotes make the whole path match, not a longer one that contains it. The next "Store = "
    // is taken, so Path has to come before Store in the entry; the old value is replaced up to its
    // comma. For a path not in the text the searches give npos, and replace() throws
    // std::out_of_range.
    const size_t path = text.find("Path = \"" + m_root + "/" + file + "\"");
    const size_t at = text.find("Store = ", path);
    const size_t end = text.find(',', at);
    return text.replace(at, end - at, "Store = " + std::to_string(store));
  }

  std::string m_root;
  std::string m_project;
  std::string m_before;
};

TEST_F(StorageTest, TheRulesTableEditsTheRulesAsTheFileWouldSayThem) {
  m_script.Then<EditTOCDlg>([](EditTOCDlg& dialog) {
    // The table opens from the dialog's own button, a modal of its own.
    QTimer::singleShot(0, &dialog, [&dialog] {
      // The click comes back once the rules dialog is closed; only then may the outer dialog be
      // accepted.
      dialog.GetStorageRulesButton()->click();
      dialog.accept();
    });
  });
  m_script.Then<StorageRulesDlg>([](StorageRulesDlg& dialog) {
    QTableWidget& table = *dialog.GetTable();
    ASSERT_EQ(table.rowCount(), 5);
    EXPECT_EQ(table.item(0, StorageRulesDlg::Column_Wildcard)->text().toStdString(), "*.*");
    EXPECT_EQ(table.item(0, StorageRulesDlg::Column_MinSize)->text().toStdString(), "");
    EXPECT_EQ(table.item(0, StorageRulesDlg::Column_MaxSize)->text().toStdString(), "100");
    EXPECT_EQ(dialog.GetStorageBox(4)->currentText().toStdString(), "Compress Buffer");
    // Add below the first: store every PNG from 10 bytes up.
    table.setCurrentCell(0, 0);
    dialog.GetAddButton()->click();
    // The new row went in beneath the current one, so the order is now *.*, the new rule, *.mp3,
    // *.wav, *.jpg, *.lua.
    ASSERT_EQ(table.rowCount(), 6);
    table.item(1, StorageRulesDlg::Column_Wildcard)->setText(QStringLiteral("*.png"));
    // The blanks are dropped on the way to a minimum of 10. Maximum and storage stay as Add made
    // them, -1 and 0.
    table.item(1, StorageRulesDlg::Column_MinSize)->setText(QStringLiteral(" 10 "));
    // Remove "*.wav" (now the fourth), move "*.lua" to the top, edit "*.jpg".
    table.setCurrentCell(3, 0);
    dialog.GetRemoveButton()->click();
    table.setCurrentCell(4, 0);
    // Four clicks lead from row 4 to row 0, because the moved row stays the current one.
    for (int i = 0; i < 4; ++i) dialog.GetUpButton()->click();
    EXPECT_FALSE(dialog.GetUpButton()->isEnabled());
    table.item(4, StorageRulesDlg::Column_Wildcard)->setText(QStringLiteral("*.jpeg"));
    // The position in the box is the number saved: index 1 becomes Storage = 1.
    dialog.GetStorageBox(4)->setCurrentIndex(1);
    dialog.accept();
  });
  Doc()->SetModifiedFlag(false);
  ContextCommand(Tree(), Tree().topLevelItem(0), Command_EditTOC);

  const std::vector<StorageRule> expected = {{"*.lua", -1, -1, 2},
                                             {"*.*", -1, 100, 0},
                                             {"*.png", 10, -1, 0},
                                             {"*.mp3", -1, -1, 0},
                                             {"*.jpeg", -1, -1, 1}};
  std::smatch first;
  // Needs a name of its own, because the matches in first point into this string until they are
  // read below.
  const std::string rulesBefore = m_before.substr(m_before.find("Storage = {"));
  // Takes the four key names from rule [0] of the saved text, so the test does not depend on the
  // order they are written in.
  ASSERT_TRUE(std::regex_search(rulesBefore, first, std::regex(R"(\[0\] = \{\r\n +(\w+) = [^\r]*\r\n +(\w+) = [^\r]*\r\n +(\w+) = [^\r]*\r\n +(\w+) = )")));
  std::string hand = m_before;
  const size_t at = hand.find("Storage = {");
  // Eight blanks before the brace mark the end of the whole table; the braces of single rules
  // stand behind ten and do not match.
  const size_t end = hand.find("\r\n        },", at) + std::string("\r\n        },").size();
  hand.replace(at, end - at, RulesText(expected, {first[1], first[2], first[3], first[4]}));
  ASSERT_NE(hand, m_before);
  EXPECT_EQ(SavedAgain(), hand);
  // The list follows the new rules: the small PNG is now stored, the larger one too.
  Tree().setCurrentItem(TreeItem(m_root + "/art/"));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"ai.lua|1 KB|File|Compress Buffer|6", "logo.png|1 KB|File|Store|4",
                                                  "tiny.png|1 KB|File|Store|4"}));
}

TEST_F(StorageTest, RowsThatAreNoRulesKeepTheTableOpenAndTheRulesAsTheyWere) {
  StorageRulesDlg dialog(StorageRule::DefaultRules());
  QTableWidget& table = *dialog.GetTable();
  // Shown without exec(), so accept() returns here and isVisible() tells whether the dialog
  // closed.
  dialog.show();
  // Each text goes into table row 1, which the messages call Rule 2. 2147483648 is one more than a
  // signed 32-bit integer holds. 200 is a valid number and is refused because it exceeds the
  // maximum of 100 that the loop sets first.
  const struct {
    int column;
    const char* text;
    const char* message;
  } cases[] = {
      {StorageRulesDlg::Column_Wildcard, " ", "Rule 2 has no wildcard."},
      {StorageRulesDlg::Column_MinSize, "ten",
       "Rule 2: the minimum size must be a whole number of bytes, or empty for no bound."},
      {StorageRulesDlg::Column_MaxSize, "-5",
       "Rule 2: the maximum size must be a whole number of bytes, or empty for no bound."},
      {StorageRulesDlg::Column_MaxSize, "2147483648",
       "Rule 2: the maximum size must be a whole number of bytes, or empty for no bound."},
      {StorageRulesDlg::Column_MinSize, "200", "Rule 2 applies to no file: its minimum size is larger than its maximum size."},
  };
  for (const auto& c : cases) {
    table.item(1, StorageRulesDlg::Column_MaxSize)->setText(QStringLiteral("100"));
    table.item(1, c.column)->setText(QString::fromUtf8(c.text));
    m_prompt.messages.clear();
    dialog.accept();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message}) << c.text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(table.currentRow(), 1);
    EXPECT_EQ(table.currentColumn(), c.column);
    // Until an accept succeeds, the dialog hands out the rules it was opened with.
    EXPECT_EQ(dialog.GetRules(), StorageRule::DefaultRules());
    // Repairs the row so that the next case yields its own message alone; the maximum is set again
    // at the top of the loop.
    table.item(1, StorageRulesDlg::Column_Wildcard)->setText(QStringLiteral("*.mp3"));
    table.item(1, StorageRulesDlg::Column_MinSize)->setText(QString());
  }
  // Defaults puts back the rules a new TOC starts with; removing every rule is allowed.
  while (table.rowCount() > 0) {
    table.setCurrentCell(0, 0);
    dialog.GetRemoveButton()->click();
  }
  EXPECT_FALSE(dialog.GetRemoveButton()->isEnabled());
  dialog.GetDefaultsButton()->click();
  EXPECT_EQ(table.rowCount(), 5);
  while (table.rowCount() > 0) {
    table.setCurrentCell(0, 0);
    dialog.GetRemoveButton()->click();
  }
  m_prompt.messages.clear();
  dialog.accept();
  EXPECT_TRUE(m_prompt.messages.empty());
  EXPECT_TRUE(dialog.GetRules().empty());
}

TEST_F(StorageTest, CancelledRulesChangeNothing) {
  m_script.Then<EditTOCDlg>([](EditTOCDlg& dialog) {
    QTimer::singleShot(0, &dialog, [&dialog] {
      dialog.GetStorageRulesButton()->click();
      dialog.accept();
    });
  });
  m_script.Then<StorageRulesDlg>([](StorageRulesDlg& dialog) {
    dialog.GetDefaultsButton()->click();
    dialog.GetTable()->setCurrentCell(0, 0);
    // Restoring the defaults alone would leave rules equal to those the last check expects; the
    // removal makes an unwanted takeover visible.
    dialog.GetRemoveButton()->click();
    dialog.reject();
  });
  Doc()->SetModifiedFlag(false);
  ContextCommand(Tree(), Tree().topLevelItem(0), Command_EditTOC);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(Doc()->GetArchiveImage().GetTOC(0)->m_storageRules, StorageRule::DefaultRules());
}

TEST_F(StorageTest, TheStorageMenuSetsTheSelectedFilesAsTheFileWouldSayIt) {
  Tree().setCurrentItem(TreeItem(m_root + "/art/"));
  ListRow("logo.png")->setSelected(true);
  ListRow("ai.lua")->setSelected(true);
  Doc()->SetModifiedFlag(false);
  ContextCommand(List(), ListRow("ai.lua"), Command_StorageStore);
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"ai.lua|1 KB|File|Store|4", "logo.png|1 KB|File|Store|4",
                                                  "tiny.png|1 KB|File|Store|4"}));
  EXPECT_TRUE(ListRow("logo.png")->isSelected());
  const std::string stored = WithStore(WithStore(m_before, "art/logo.png", 0), "art/ai.lua", 0);
  ASSERT_NE(stored, m_before);
  EXPECT_EQ(SavedAgain(), stored);

  // One file back to the rules, the other to a compression of its own.
  List().clearSelection();
  ListRow("ai.lua")->setSelected(true);
  ContextCommand(List(), ListRow("ai.lua"), Command_StorageByRules);
  List().clearSelection();
  ListRow("logo.png")->setSelected(true);
  ContextCommand(List(), ListRow("logo.png"), Command_StorageStreamCompress);
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"ai.lua|1 KB|File|Compress Buffer|6",
                                                  "logo.png|1 KB|File|Compress Stream|5", "tiny.png|1 KB|File|Store|4"}));
  // Starts from m_before and not from stored: handing ai.lua back to the rules has to restore the
  // very value it had, which leaves logo.png as the one difference.
  EXPECT_EQ(SavedAgain(), WithStore(m_before, "art/logo.png", 1));

  // The storage a file already has, or a folder row, changes nothing.
  ContextCommand(List(), ListRow("logo.png"), Command_StorageStreamCompress);
  Tree().setCurrentItem(Tree().topLevelItem(0));
  List().clearSelection();
  ListRow("art")->setSelected(true);
  ContextCommand(List(), ListRow("art"), Command_StorageBufferCompress);
  // The save in SavedAgain cleared the flag, so it needs no reset before these commands.
  EXPECT_FALSE(Doc()->IsModified());
}

}  // namespace
