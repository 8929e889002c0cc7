#pragma once

#include <string>

#include "filesystem/ArchiveExtraction.h"
#include "frame/ProgressDlg.h"

class Archive;

// Extracts an archive below a folder, one file per step of the progress window. A
// file that cannot be written is reported and ends the extraction as cancelled;
// files that do not match their CRC are named at the end, which ends it as failed.
class ArchiveExtractDlg : public ProgressDlg {
  Q_OBJECT

 public:
  ArchiveExtractDlg(Archive& archive, std::string destinationFolder, QWidget* parent = nullptr);

 protected:
  void OnProgressBegin() override;
  bool OnProcessStep() override;

 private:
  ArchiveExtraction m_extraction;
  std::string m_damaged;  // "File CRC mismatch" lines
};
