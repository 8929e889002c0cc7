#include "viewer/MakeProjectDlg.h"

#include "frame/Application.h"
#include "platform/PathProblem.h"

MakeProjectDlg::MakeProjectDlg(Archive& archive, const Unbuild& unbuild, QWidget* parent)
    : ArchiveExtractDlg(archive, unbuild.GetDestinationFolder(), parent), m_unbuild(unbuild) {
  m_unbuild.Configure(GetExtraction());
}

void MakeProjectDlg::OnProgressBegin() { SetDialogCaption("Making Project..."); }

bool MakeProjectDlg::OnExtracted() {
  SetStatusText("Writing Project: " + m_unbuild.GetProjectPath());
  std::string problem;
  if (m_unbuild.WriteProject(problem)) return true;
  Application::Instance()->ShowMessage(
      WithCause("The project could not be saved to " + m_unbuild.GetProjectPath(), problem));
  return false;
}
