/*
 * Runs the package writer inside a progress dialog and keeps its result for the caller. The total
 * size is taken first, then one step performs the whole write, during which the package calls back
 * with the bytes copied. That callback moves the bar and lets the window handle events, which is
 * how Cancel gets through.
 */
#include "installer/PackageBuildDlg.h"

#include <QApplication>
#include <QPushButton>

#include "host/WideText.h"
#include "package/PIException.h"
#include "package/PIPackage.h"
#include "package/PackageFormat.h"
#include "platform/PathProblem.h"

using PackerInternalInfo::PackageWriter;

PackageBuildDlg::PackageBuildDlg(PackerInternalInfo::PIPackage& package, const PackageWriter& writer,
                                 std::string output, QWidget* parent)
    : ProgressDlg(parent), m_package(package), m_writer(writer), m_output(std::move(output)) {}

void PackageBuildDlg::OnProgressBegin() {
  SetDialogCaption("Making Installer Package...");
  SetStatusText("Writing " + m_output);
  m_totalBytes = PackageWriter::PackedBytes(m_package);
}

bool PackageBuildDlg::OnProcessStep() {
  ProgressDlg::OnProcessStep();
  m_package.SetProgressCallback(&Report, PackerInternalInfo::kCopyChunk, this);
  // Blocks until the write has ended; meanwhile the callback set above keeps the window running.
  m_result = m_writer.Write(m_package, m_output, m_detail);
  return false;
}

void PackageBuildDlg::Report(const std::u16string& displayPath, uint32_t copied, uint32_t, void* user) {
  PackageBuildDlg& self = *static_cast<PackageBuildDlg*>(user);
  if (displayPath != self.m_file) {
    self.m_file = displayPath;
    self.m_copiedOfFile = 0;
    self.SetStatusText("Packing " + host::ToNarrow(displayPath));
  }
  // The count given is the running total of the current file, so only its growth is added. Reports
  // of 64 and 100 for one file and 30 for the next bring the sum to 64, 100 and 130.
  self.m_copiedBytes += copied - self.m_copiedOfFile;
  self.m_copiedOfFile = copied;
  // A package without bytes shows a full bar instead of dividing by zero.
  self.SetProgress(self.m_totalBytes > 0 ? float(double(self.m_copiedBytes) / double(self.m_totalBytes)) : 1.0f);
  // The window stays alive while a large file is copied, and Cancel is heard.
  QApplication::processEvents();
  // Checked after the events are processed, as they deliver the click. The callback returns
  // nothing, so an exception is its way to break off the copy.
  if (self.result() == kResultCancel) throw PackerInternalInfo::PIException("Packing stopped");
}

void PackageBuildDlg::OnProcessDone() {
  ProgressDlg::OnProcessDone();
  if (m_result == PackageWriter::Write_Ok) {
    SetProgress(1);
    SetCounterText("Done");
    SetStatusText("Package written: " + m_output);
    GetCancelButton()->setEnabled(false);
  } else {
    SetCounterText("Failed");
    SetStatusText(FailureText());
  }
}

std::string PackageBuildDlg::FailureText() const {
  switch (m_result) {
    case PackageWriter::Write_Ok:
    case PackageWriter::Write_Stopped:
      return {};
    case PackageWriter::Write_DataFailed:
      return m_output + ": " + PackageWriter::kDataFailed;
    default: {
      std::string detail = m_detail;
      if (m_result == PackageWriter::Write_CannotCreate) detail = "cannot create a file in its folder";
      if (m_result == PackageWriter::Write_NoCarriedStub) detail = "this program carries no extractor";
      // A problem found with the output path takes precedence over the detail chosen above.
      const std::string cause = WriteProblem(m_output);
      return WithCause(m_output + ": " + PackageWriter::kCannotWrite, cause.empty() ? detail : cause);
    }
  }
}
