#pragma once

#include "projectdoc/TOCDlg.h"

// A table of contents to change. A new root drops the files outside it, so Browse
// asks first, and so does OK for a root typed in; Browse starts at the root the TOC
// had when the dialog opened.
class EditTOCDlg : public TOCDlg {
  Q_OBJECT

 public:
  explicit EditTOCDlg(const TOCFields& fields, QWidget* parent = nullptr);

  void accept() override;

 protected:
  void OnBrowse() override;

 private:
  bool ConfirmRootChange();

  std::string m_originalRoot;
  bool m_rootChangeConfirmed = false;
};
