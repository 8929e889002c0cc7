/*
 * Runs an archive build as a series of progress steps. Init creates the writer, the first
 * OnProcessStep feeds it the project and switches to Phase_Building, and each later step calls
 * BuildStep until it reports that no more is to come. Meanwhile two listeners catch the writer's
 * diagnostics. Their count of skipped files and last TOC error reach the user through ResultText,
 * together with m_success and m_failure.
 */
#include "projectdoc/CreateArchiveDlg.h"

#include <QPushButton>

#include "filesystem/ArchiveBuilder.h"
#include "frame/Application.h"
#include "host/WideText.h"
#include "platform/CountText.h"
#include "platform/Diag.h"
#include "platform/PathProblem.h"
#include "platform/WarningsLog.h"
#include "project/ArchiveMemImage.h"
#include "project/FeedWriter.h"

namespace {

constexpr uint32_t kFileReport = DiagCategory("ARCW");
constexpr uint32_t kTOCError = DiagCategory("ARCE");

}  // namespace

CreateArchiveDlg::CreateArchiveDlg(QWidget* parent)
    : ProgressDlg(parent),
      m_fileReports(kFileReport, [this](std::string_view line) {
        // Every file report of the writer is one file left out.
        ++m_leftOut;
        OnWriterReport(line);
      }),
      m_tocReports(kTOCError, [this](std::string_view line) {
        m_lastTOCError = line;
        OnWriterReport(line);
      }) {}

CreateArchiveDlg::~CreateArchiveDlg() = default;

// Has to run before the first step, which dereferences both the builder and the image. The image
// is only borrowed and must outlive the build.
void CreateArchiveDlg::Init(const std::string& filename, const ArchiveMemImage* image, bool showResult) {
  m_filename = filename;
  m_pArchiveImage = image;
  m_showResult = showResult;
  m_builder = std::make_unique<ArchiveBuilder>(filename, WriterArchiveName(host::ToWide(image->GetArchiveName())));
}

// A string_view need not end in a null character, so its length is passed as the precision.
void CreateArchiveDlg::OnWriterReport(std::string_view line) { dbWarning("%.*s", int(line.size()), line.data()); }

void CreateArchiveDlg::OnProgressBegin() {
  dbAssert(!m_filename.empty());
  dbAssert(m_pArchiveImage);
  SetDialogCaption("Creating Archive...");
  SetStatusText("Retrieving File Information");
}

bool CreateArchiveDlg::OnProcessStep() {
  ProgressDlg::OnProcessStep();
  if (m_phase == Phase_Feeding) {
    // A refused TOC is reported through m_tocReports while this call runs, which is how
    // m_lastTOCError is filled by the time it is read below.
    if (!FeedWriter(*m_pArchiveImage, *m_builder)) {
      // Why the build cannot start: the writer's refusal of a TOC, or no TOC at all.
      m_failure = m_pArchiveImage->GetTOCCount() == 0 ? kNoTOCText : m_lastTOCError;
      SetStatusText(m_failure);
      return false;
    }
    m_phase = Phase_Building;
    return true;
  }
  float progress = 0;
  std::string text;
  const bool more = m_builder->BuildStep(m_success, progress, text);
  SetStatusText(text);
  // The text of the step that ends in failure doubles as the reason, so it is kept for ResultText.
  if (!more && !m_success) m_failure = text;
  SetCounterText("Writing Archive...");
  SetProgress(progress);
  return more;
}

void CreateArchiveDlg::OnProcessDone() {
  ProgressDlg::OnProcessDone();
  SetCounterText("Done Writing Archive...");
  if (m_success) {
    GetCancelButton()->setEnabled(false);
  } else {
    SetCounterText("Error Writing Archive...");
  }
  if (m_showResult) Application::Instance()->ShowMessage(ResultText());
}

std::string CreateArchiveDlg::ResultText() const {
  if (m_success) {
    const char* done = m_builder->IsUpToDate() ? kUpToDate : kSucceeded;
    if (m_leftOut == 0) return done;
    const std::string log = LogFilePath();
    return std::string(done) + "\n\n" + CountText(m_leftOut, "file") + " of the project left out" +
           (log.empty() ? std::string(".") : "; " + log + " names them.");
  }
  // The folder or file in the way, if that is why the archive could not be written.
  return WithCause(WithCause(kFailed, m_failure), WriteProblem(m_filename));
}

// After a success ResultText still asks the builder whether the archive was up to date, so the
// builder is dropped only when there was no success.
void CreateArchiveDlg::OnProgressEnd(bool ok) {
  // An abandoned build takes its unfinished file with it; a finished one stays.
  if (!ok && !m_success) m_builder.reset();
}
