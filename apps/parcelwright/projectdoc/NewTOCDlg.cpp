/*
 * Adds a checkbox, ticked at first, to the common TOC form; the caller reads it through
 * AddsRootFiles.
 */
#include "projectdoc/NewTOCDlg.h"

#include <QCheckBox>

#include "frame/CFolderDialog.h"

NewTOCDlg::NewTOCDlg(const TOCFields& fields, QWidget* parent)
    : TOCDlg("New Table of Contents", fields, parent), m_addFiles(new QCheckBox(QString::fromUtf8(kAddFilesText), this)) {
  m_addFiles->setChecked(true);
  AddBelowFields(m_addFiles);
}

bool NewTOCDlg::AddsRootFiles() const { return m_addFiles->isChecked(); }

void NewTOCDlg::OnBrowse() {
  CFolderDialog folderDialog("Choose Root Folder", {});
  // Cancelling the folder dialog leaves the root already in the field untouched.
  if (folderDialog.DoModal() == CFolderDialog::kResultOk) SetRootPath(folderDialog.GetFolderPath());
}
