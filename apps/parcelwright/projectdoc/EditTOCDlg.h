#pragma once

#include "projectdoc/TOCDlg.h"

// A table of contents to change. Browse asks first, since a new root drops the files
// outside it, and starts at the root the TOC had when the dialog opened.
class EditTOCDlg : public TOCDlg {
  Q_OBJECT

 public:
  explicit EditTOCDlg(const TOCFields& fields, QWidget* parent = nullptr);

 protected:
  void OnBrowse() override;

 private:
  std::string m_originalRoot;
};
