#include "viewer/ArchiveExtractDlg.h"

#include "frame/Application.h"

ArchiveExtractDlg::ArchiveExtractDlg(Archive& archive, std::string destinationFolder, QWidget* parent)
    : ProgressDlg(parent), m_extraction(archive, std::move(destinationFolder)) {}

void ArchiveExtractDlg::OnProgressBegin() { SetDialogCaption("Extracting Archive..."); }

bool ArchiveExtractDlg::OnProcessStep() {
  ProgressDlg::OnProcessStep();
  switch (m_extraction.Step()) {
    case ArchiveExtraction::Step_Finished:
      // Damaged files end the extraction as failed, with the files named.
      if (!m_damaged.empty()) {
        Application::Instance()->ShowMessage(m_damaged);
        reject();
      }
      return false;
    case ArchiveExtraction::Step_Moved:
      return true;
    case ArchiveExtraction::Step_Failed:
      Application::Instance()->ShowMessage(m_extraction.GetErrorText());
      reject();
      return false;
    case ArchiveExtraction::Step_Damaged:
      m_damaged += (m_damaged.empty() ? "" : "\n") + m_extraction.GetErrorText();
      break;
    case ArchiveExtraction::Step_Extracted:
      break;
  }
  const uint32_t done = m_extraction.GetExtractedCount();
  const uint32_t total = m_extraction.GetTotalCount();
  SetProgress(float(done) / float(total));
  SetCounterText(std::to_string(done) + "/" + std::to_string(total));
  SetStatusText("Extracting: " + m_extraction.GetLastFileName());
  return true;
}
