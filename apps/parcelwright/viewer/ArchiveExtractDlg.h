#pragma once

#include <string>

#include "filesystem/ArchiveExtraction.h"
#include "frame/ProgressDlg.h"

class Archive;

// Extracts an archive below a folder, one file per step of the progress window. Files
// that cannot be written are left out; once every other file is written they are
// reported together and the extraction ends as cancelled.
class ArchiveExtractDlg : public ProgressDlg {
  Q_OBJECT

 public:
  ArchiveExtractDlg(Archive& archive, std::string destinationFolder, QWidget* parent = nullptr);

 protected:
  void OnProgressBegin() override;
  bool OnProcessStep() override;

 private:
  ArchiveExtraction m_extraction;
  std::string m_errors;  // one line per failed file
};
