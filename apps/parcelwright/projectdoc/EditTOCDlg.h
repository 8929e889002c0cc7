#pragma once

#include <vector>

#include "project/StorageRule.h"
#include "projectdoc/TOCDlg.h"

// A table of contents to change. A new root drops the files outside it, so Browse
// asks first, and so does OK for a root typed in; Browse starts at the root the TOC
// had when the dialog opened. Storage Rules edits the TOC's rules, which take effect
// with OK.
class EditTOCDlg : public TOCDlg {
  Q_OBJECT

 public:
  explicit EditTOCDlg(const TOCFields& fields, std::vector<StorageRule> rules = StorageRule::DefaultRules(),
                      QWidget* parent = nullptr);

  void accept() override;

  const std::vector<StorageRule>& GetRules() const { return m_rules; }
  QPushButton* GetStorageRulesButton() const { return m_storageRules; }

 protected:
  void OnBrowse() override;

 private:
  bool ConfirmRootChange();
  void OnStorageRules();

  std::string m_originalRoot;
  bool m_rootChangeConfirmed = false;
  std::vector<StorageRule> m_rules;
  QPushButton* m_storageRules;
};
