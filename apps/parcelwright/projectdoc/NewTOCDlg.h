#pragma once

#include "projectdoc/TOCDlg.h"

class QCheckBox;

// A new table of contents; Browse picks the root folder. The TOC can start with every
// file below its root.
class NewTOCDlg : public TOCDlg {
  Q_OBJECT

 public:
  static constexpr const char* kAddFilesText = "Add the files below the root folder";

  explicit NewTOCDlg(const TOCFields& fields, QWidget* parent = nullptr);

  QCheckBox* GetAddFilesBox() const { return m_addFiles; }
  bool AddsRootFiles() const;

 protected:
  void OnBrowse() override;

 private:
  QCheckBox* m_addFiles;
};
