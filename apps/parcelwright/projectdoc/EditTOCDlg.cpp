#include "projectdoc/EditTOCDlg.h"

#include "frame/Application.h"
#include "frame/CFolderDialog.h"
#include "project/UserPrompt.h"

EditTOCDlg::EditTOCDlg(const TOCFields& fields, QWidget* parent)
    : TOCDlg("Edit Table of Contents", fields, parent), m_originalRoot(fields.rootPath) {}

void EditTOCDlg::OnBrowse() {
  const UserPrompt::Answer answer = Application::Instance()->Prompt().MessageBox(
      "Are you sure you want to change the Root Folder?\nAny files outside the new root will be removed.", {},
      UserPrompt::Buttons_YesNo);
  if (answer != UserPrompt::Answer_Yes) return;
  CFolderDialog folderDialog("Choose Root Folder", m_originalRoot);
  if (folderDialog.DoModal() == CFolderDialog::kResultOk) SetRootPath(folderDialog.GetFolderPath());
}
