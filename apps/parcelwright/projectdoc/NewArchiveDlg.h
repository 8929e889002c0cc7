#pragma once

#include "projectdoc/ArchiveNameDlg.h"

// The name of a new project's archive, starting empty.
class NewArchiveDlg : public ArchiveNameDlg {
 public:
  explicit NewArchiveDlg(QWidget* parent = nullptr) : ArchiveNameDlg({}, parent) {}
};
