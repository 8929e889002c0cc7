#pragma once

#include "projectdoc/TOCDlg.h"

// A new table of contents; Browse picks the root folder.
class NewTOCDlg : public TOCDlg {
  Q_OBJECT

 public:
  explicit NewTOCDlg(const TOCFields& fields, QWidget* parent = nullptr);

 protected:
  void OnBrowse() override;
};
