#pragma once

#include <string>

#include "project/Unbuild.h"
#include "viewer/ArchiveExtractDlg.h"

// Make Project: the extraction window, writing each TOC's files into a folder of its
// own below the chosen folder, then the project that builds the archive again. Files
// that cannot be written or are damaged end it as failed, as they end an extraction,
// and no project is written.
class MakeProjectDlg : public ArchiveExtractDlg {
  Q_OBJECT

 public:
  MakeProjectDlg(Archive& archive, const Unbuild& unbuild, QWidget* parent = nullptr);

 protected:
  void OnProgressBegin() override;
  bool OnExtracted() override;

 private:
  const Unbuild& m_unbuild;
};
