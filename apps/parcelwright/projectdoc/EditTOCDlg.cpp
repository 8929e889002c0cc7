#include "projectdoc/EditTOCDlg.h"

#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "host/HostPath.h"
#include "project/UserPrompt.h"

EditTOCDlg::EditTOCDlg(const TOCFields& fields, QWidget* parent)
    : TOCDlg("Edit Table of Contents", fields, parent), m_originalRoot(fields.rootPath) {}

bool EditTOCDlg::ConfirmRootChange() {
  const UserPrompt::Answer answer = Application::Instance()->Prompt().MessageBox(
      "Are you sure you want to change the Root Folder?\nAny files outside the new root will be removed.", {},
      UserPrompt::Buttons_YesNo);
  m_rootChangeConfirmed = answer == UserPrompt::Answer_Yes;
  return m_rootChangeConfirmed;
}

void EditTOCDlg::accept() {
  const std::string typed = GetFields().rootPath;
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
