#pragma once

#include "projectdoc/ArchiveNameDlg.h"

// Archive Info: the project's archive name to change.
class EditArchiveDlg : public ArchiveNameDlg {
 public:
  explicit EditArchiveDlg(const std::string& name, QWidget* parent = nullptr) : ArchiveNameDlg(name, parent) {}
};
