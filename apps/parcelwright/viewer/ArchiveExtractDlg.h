#pragma once

#include <string>

#include "filesystem/ArchiveExtraction.h"
#include "frame/ProgressDlg.h"

class Archive;

// Extracts an archive below a folder, one file per step of the progress window. Files
// that cannot be written are left out, and files that do not match their CRC are
// written as found; once every other file is written they are reported together and
// the extraction ends as failed. Once every file is written whole, Cancel is disabled.
class ArchiveExtractDlg : public ProgressDlg {
  Q_OBJECT

 public:
  ArchiveExtractDlg(Archive& archive, std::string destinationFolder, QWidget* parent = nullptr);

 protected:
  void OnProgressBegin() override;
  bool OnProcessStep() override;
  // Called once every file is written whole; false ends the dialog as failed, after
  // telling the user why.
  virtual bool OnExtracted() { return true; }

  ArchiveExtraction& GetExtraction() { return m_extraction; }

 private:
  // Adds the last step's error to the message, up to a limit.
  void ListError();
  // Files that could not be written or are damaged, so far.
  uint32_t ProblemCount() const;

  ArchiveExtraction m_extraction;
  std::string m_errors;  // one line per failed or damaged file
  uint32_t m_listed = 0;
};
