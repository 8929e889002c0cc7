#include "viewer/ArchiveExtractDlg.h"

#include <QPushButton>

#include "frame/Application.h"

namespace {
// Errors listed in the closing message; a full disk would fail every file after it.
constexpr uint32_t kListedErrors = 20;
}  // namespace

ArchiveExtractDlg::ArchiveExtractDlg(Archive& archive, std::string destinationFolder, QWidget* parent)
    : ProgressDlg(parent), m_extraction(archive, std::move(destinationFolder)) {}

void ArchiveExtractDlg::ListError() {
  if (m_listed == kListedErrors) return;
  m_errors += (m_errors.empty() ? "" : "\n") + m_extraction.GetErrorText();
  ++m_listed;
}

uint32_t ArchiveExtractDlg::ProblemCount() const {
  return m_extraction.GetFailedCount() + m_extraction.GetDamagedCount();
}

void ArchiveExtractDlg::OnProgressBegin() { SetDialogCaption("Extracting Archive..."); }

bool ArchiveExtractDlg::OnProcessStep() {
  ProgressDlg::OnProcessStep();
  switch (m_extraction.Step()) {
    case ArchiveExtraction::Step_Finished:
      if (ProblemCount() == 0) {
        GetCancelButton()->setEnabled(false);
        // With Cancel disabled, reject would end the dialog as OK.
        if (!OnExtracted()) done(kResultCancel);
        return false;
      }
      if (m_listed < ProblemCount()) {
        const uint32_t unlisted = ProblemCount() - m_listed;
        m_errors += "\n" + std::to_string(unlisted) + " more files could not be extracted or are damaged.";
      }
      // Files that could not be written or are damaged end the extraction as failed,
      // with the files named.
      Application::Instance()->ShowMessage(m_errors);
      reject();
      return false;
    case ArchiveExtraction::Step_Moved:
      return true;
    case ArchiveExtraction::Step_Failed:
      ListError();
      return true;
    case ArchiveExtraction::Step_Damaged:
      ListError();
      break;
    case ArchiveExtraction::Step_Extracted:
      break;
  }
  const uint32_t done = m_extraction.GetExtractedCount();
  const uint32_t total = m_extraction.GetTotalCount();
  SetProgress(float(done) / float(total));
  SetCounterText(std::to_string(done) + "/" + std::to_string(total));
  SetStatusText("Extracting: " + m_extraction.GetLastFileName());
  // Once every file is written whole there is nothing left to cancel.
  if (done == total && ProblemCount() == 0) {
    GetCancelButton()->setEnabled(false);
  }
  return true;
}
