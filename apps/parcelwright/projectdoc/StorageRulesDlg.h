#pragma once

#include <QDialog>
#include <vector>

#include "project/StorageRule.h"

class QComboBox;
class QPushButton;
class QTableWidget;

// A TOC's storage rules as a table, tried from the top: each row a wildcard, the
// smallest and largest size it applies to (empty for no bound) and the storage it
// chooses. Rows are added, removed and moved; Defaults puts back the rules a new TOC
// starts with. OK checks every row and names the first that cannot be a rule.
class StorageRulesDlg : public QDialog {
  Q_OBJECT

 public:
  enum Column { Column_Wildcard, Column_MinSize, Column_MaxSize, Column_Storage, Column_Count };

  explicit StorageRulesDlg(const std::vector<StorageRule>& rules, QWidget* parent = nullptr);

  // The rules as accepted by OK.
  const std::vector<StorageRule>& GetRules() const { return m_rules; }

  void accept() override;

  QTableWidget* GetTable() const { return m_table; }
  QComboBox* GetStorageBox(int row) const;
  QPushButton* GetAddButton() const { return m_add; }
  QPushButton* GetRemoveButton() const { return m_remove; }
  QPushButton* GetUpButton() const { return m_up; }
  QPushButton* GetDownButton() const { return m_down; }
  QPushButton* GetDefaultsButton() const { return m_defaults; }

 private:
  void ShowRules(const std::vector<StorageRule>& rules);
  void InsertRow(int row, const StorageRule& rule);
  // The row read back; false, having told the user and put the cursor there, when it
  // is not a rule.
  bool ReadRow(int row, StorageRule& rule);
  StorageRule RowRule(int row) const;
  void OnAdd();
  void OnRemove();
  void OnMove(int offset);
  void UpdateButtons();

  QTableWidget* m_table;
  QPushButton* m_add;
  QPushButton* m_remove;
  QPushButton* m_up;
  QPushButton* m_down;
  QPushButton* m_defaults;
  std::vector<StorageRule> m_rules;
};
