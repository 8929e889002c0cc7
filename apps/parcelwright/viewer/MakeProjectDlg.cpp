/*
 * Turns the extraction dialog into Make Project: the Unbuild sets up the extraction at
 * construction, and once the files are out OnExtracted writes the project.
 */
#include "viewer/MakeProjectDlg.h"

#include "frame/Application.h"
#include "host/HostPath.h"
#include "platform/PathProblem.h"

// The Unbuild is held by reference, so the caller must keep it alive as long as the dialog.
MakeProjectDlg::MakeProjectDlg(Archive& archive, const Unbuild& unbuild, QWidget* parent)
    : ArchiveExtractDlg(archive, unbuild.GetDestinationFolder(), parent), m_unbuild(unbuild) {
  m_unbuild.Configure(GetExtraction());
}

void MakeProjectDlg::OnProgressBegin() { SetDialogCaption("Making Project..."); }

bool MakeProjectDlg::OnExtracted() {
  // The window is narrow: the project's folder is the one the user just chose.
  const std::string name(host::NameOf(m_unbuild.GetProjectPath()));
  SetStatusText("Writing Project: " + name);
  std::string problem;
  if (m_unbuild.WriteProject(problem)) {
    SetStatusText("Project " + name + " written; Ok opens it");
    return true;
  }
  Application::Instance()->ShowMessage(
      WithCause("The project could not be saved to " + m_unbuild.GetProjectPath(), problem));
  return false;
}
