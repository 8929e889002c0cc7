/*
 * Adds a storage rules button and a root change question to the common TOC form. Rules are edited
 * on a copy held in m_rules, which the caller reads after OK. Browse and accept share
 * m_rootChangeConfirmed, so a Yes given in one is known to the other.
 */
#include "projectdoc/EditTOCDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "host/HostPath.h"
#include "project/UserPrompt.h"
#include "projectdoc/StorageRulesDlg.h"

EditTOCDlg::EditTOCDlg(const TOCFields& fields, std::vector<StorageRule> rules, QWidget* parent)
    : TOCDlg("Edit Table of Contents", fields, parent),
      m_originalRoot(fields.rootPath),
      m_rules(std::move(rules)),
      m_storageRules(new QPushButton(QStringLiteral("Storage &Rules..."), this)) {
  // Keeps Enter in a field from pressing this button instead of OK.
  m_storageRules->setAutoDefault(false);
  auto* row = new QWidget(this);
  auto* rowLayout = new QHBoxLayout(row);
  rowLayout->setContentsMargins(0, 0, 0, 0);
  rowLayout->addWidget(m_storageRules);
  rowLayout->addStretch(1);
  AddBelowFields(row);
  connect(m_storageRules, &QPushButton::clicked, this, [this] { OnStorageRules(); });
}

void EditTOCDlg::OnStorageRules() {
  StorageRulesDlg dialog(m_rules, this);
  if (dialog.exec() == QDialog::Accepted) m_rules = dialog.GetRules();
}

bool EditTOCDlg::ConfirmRootChange() {
  const UserPrompt::Answer answer = Application::Instance()->Prompt().MessageBox(
      "Are you sure you want to change the Root Folder?\nAny files outside the new root will be removed.", {},
      UserPrompt::Buttons_YesNo);
  // Holds the latest answer: a No at a second Browse takes back an earlier Yes, and OK asks again
  // if the root differs.
  m_rootChangeConfirmed = answer == UserPrompt::Answer_Yes;
  return m_rootChangeConfirmed;
}

void EditTOCDlg::accept() {
  const std::string typed = GetFields().rootPath;
  // Both sides get a trailing separator, so "/mods/tank" and "/mods/tank/" count as the same root
  // and raise no question.
  const bool changed = host::WithTrailingSeparator(typed) != host::WithTrailingSeparator(m_originalRoot);
  // No answers stay in the dialog, where the root can be put back.
  if (changed && !m_rootChangeConfirmed && !ConfirmRootChange()) return;
  TOCDlg::accept();
}

void EditTOCDlg::OnBrowse() {
  if (!ConfirmRootChange()) return;
  CFolderDialog folderDialog("Choose Root Folder", m_originalRoot);
  if (folderDialog.DoModal() == CFolderDialog::kResultOk) SetRootPath(folderDialog.GetFolderPath());
}
