#include "projectdoc/NewTOCDlg.h"

#include "frame/CFolderDialog.h"

NewTOCDlg::NewTOCDlg(const TOCFields& fields, QWidget* parent) : TOCDlg("New Table of Contents", fields, parent) {}

void NewTOCDlg::OnBrowse() {
  CFolderDialog folderDialog("Choose Root Folder", {});
  if (folderDialog.DoModal() == CFolderDialog::kResultOk) SetRootPath(folderDialog.GetFolderPath());
}
