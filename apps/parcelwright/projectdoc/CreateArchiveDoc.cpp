/*
 * Holds one project image and carries it through its life: named and given a TOC by dialogs or
 * loaded from a file, changed by menu commands, saved, and built into an archive. Work that
 * replaces or fills the image ends in RebuildViews, so that the views show the new state. A
 * successful build records its path in m_builtArchive, which ArchivePath then prefers when the
 * installer package dialog asks for an archive.
 */
#include "projectdoc/CreateArchiveDoc.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "frame/Application.h"
#include "frame/CommandIds.h"
#include "frame/DefaultExtension.h"
#include "frame/MenuResources.h"
#include "host/HostPath.h"
#include "installer/MakeInstallerPackage.h"
#include "platform/PathProblem.h"
#include "project/BuildOutput.h"
#include "project/ProjectFileIO.h"
#include "project/UserPrompt.h"
#include "projectdoc/CreateArchiveDlg.h"
#include "projectdoc/EditArchiveDlg.h"
#include "projectdoc/NewArchiveDlg.h"
#include "projectdoc/NewTOCDlg.h"

namespace {

constexpr char kArchiveFilter[] = "Archive File (*.big)|*.big||";
constexpr char kArchiveExtension[] = ".big";

}  // namespace

int CreateArchiveDoc::GetFileMenuId() const { return Menu_FileContext; }

int CreateArchiveDoc::GetFolderMenuId() const { return Menu_FolderContext; }

std::string CreateArchiveDoc::GetFolder() const {
  // With a file path the base class decides, and without a TOC there is no root to start from.
  if (!GetPathName().empty() || m_image.GetTOCCount() == 0) return Document::GetFolder();
  std::string root = m_image.GetTOC(0)->m_rootPath;
  // With the trailing separator gone, the last part of the path is the root folder itself, so
  // FolderOf yields its parent: for "/mods/tank/" that is the folder holding "tank". The size
  // check keeps a root of just "/" from becoming empty.
  if (root.size() > 1 && host::IsSeparator(root.back())) root.pop_back();
  return host::FolderOf(root);
}

bool CreateArchiveDoc::OnNewDocument() {
  Application& app = *Application::Instance();
  NewArchiveDlg nameDialog(app.GetMainWnd());
  if (nameDialog.exec() != QDialog::Accepted) return false;
  m_image.SetArchiveName(nameDialog.GetName());

  // A project starts with a TOC: the dialog comes back, with what was typed, until one
  // is made or the user cancels the new project.
  TOCFields fields;
  for (;;) {
    NewTOCDlg tocDialog(fields, app.GetMainWnd());
    if (tocDialog.exec() != QDialog::Accepted) return false;
    // Kept outside the loop's dialog, so that the next round's dialog opens with these values if
    // CreateTOC refuses them.
    fields = tocDialog.GetFields();
    if (CreateTOC(tocDialog)) break;
  }
  // The new project exists only in memory, so it counts as modified from the start.
  SetModifiedFlag();
  RebuildViews();
  return true;
}

bool CreateArchiveDoc::OnOpenDocument(const std::string& path) {
  Application& app = *Application::Instance();
  app.PushStatusText("Loading...");
  ProjectFileIO::LoadError error = ProjectFileIO::Load_Ok;
  const bool loaded = ProjectFileIO::LoadProjectFile(m_image, path, &error);
  // Popped before the result is looked at, so "Loading..." goes away on failure too.
  app.PopStatusText();
  if (!loaded) {
    app.ShowMessage(WithCause("Error loading file: '" + path + "'", ProjectFileIO::LoadProblem(path, error)));
    return false;
  }
  SetModifiedFlag(false);
  RebuildViews();
  return true;
}

bool CreateArchiveDoc::OnSaveDocument(const std::string& path) {
  if (std::string problem; !ProjectFileIO::SaveProjectFile(m_image, path, &problem)) {
    Application::Instance()->ShowMessage(WithCause("The project could not be saved to " + path, problem));
    return false;
  }
  // Reached only after a successful write; a failed save leaves the modified flag as it was.
  SetModifiedFlag(false);
  return true;
}

bool CreateArchiveDoc::OnCommand(int id) {
  switch (id) {
    case Command_ArchiveInfo:
      OnArchiveInfo();
      return true;
    case Command_NewTOC:
      NewTOC();
      return true;
    case Command_RefreshFiles:
      OnRefreshFiles();
      return true;
    case Command_AddNewFiles:
      AddNewFiles();
      return true;
    case Command_BuildArchive:
      OnBuildArchive();
      return true;
    case Command_MakeInstallerPackage:
      OnMakeInstallerPackage();
      return true;
    default:
      return false;
  }
}

// Lists the same six commands as OnCommand. A command added to one switch has to be added to the
// other, or it is either handled without being enabled here or enabled without an effect.
bool CreateArchiveDoc::OnUpdateCommand(int id, bool& enabled) {
  switch (id) {
    case Command_ArchiveInfo:
    case Command_NewTOC:
    case Command_RefreshFiles:
    case Command_AddNewFiles:
    case Command_BuildArchive:
    case Command_MakeInstallerPackage:
      enabled = true;
      return true;
    default:
      return false;
  }
}

void CreateArchiveDoc::OnArchiveInfo() {
  EditArchiveDlg dialog(m_image.GetArchiveName(), Application::Instance()->GetMainWnd());
  if (dialog.exec() != QDialog::Accepted) return;
  m_image.SetArchiveName(dialog.GetName());
  SetModifiedFlag();
}

void CreateArchiveDoc::OnRefreshFiles() {
  m_image.RefreshFiles();
  ProjectChanged();
}

void CreateArchiveDoc::OnBuildArchive() {
  Application& app = *Application::Instance();
  std::string path = GetFolder();
  // The archive must not replace what it is built from.
  const auto refusal = [this](const std::string& chosen) {
    // The check uses the name with its default extension, the same one that is written below. A
    // choice of "tank" is therefore tested as "tank.big".
    return OverwrittenInput(WithDefaultExtension(chosen, kArchiveExtension), GetPathName(), m_image);
  };
  // The path goes in as the folder to start from and comes back as the chosen file; an empty one
  // counts as a cancel.
  if (!app.Prompt().ChooseSaveFile("Build Archive", kArchiveFilter, path, refusal) || path.empty()) return;
  path = WithDefaultExtension(path, kArchiveExtension);

  CreateArchiveDlg dialog(app.GetMainWnd());
  // The dialog borrows m_image, which is fine because DoModal finishes before this function goes
  // on.
  dialog.Init(path, &m_image, true);
  dialog.DoModal();
  if (!dialog.Succeeded()) return;
  m_builtArchive = path;
  const UserPrompt::Answer answer =
      app.Prompt().MessageBox("Open the archive '" + path + "' now?", {}, UserPrompt::Buttons_YesNo);
  if (answer != UserPrompt::Answer_Yes) return;
  // Opening the archive closes this document, so it happens after this command is over.
  QMetaObject::invokeMethod(
      qApp, [path] { Application::Instance()->OpenDocumentFile(path); }, Qt::QueuedConnection);
}

// The last built archive wins. Otherwise the name comes from the project file: "/work/tank.arciv"
// gives "tank.big" in the project's folder. An unsaved project has no file name, so the archive
// name is used, and "archive" if that is empty as well.
std::string CreateArchiveDoc::ArchivePath() const {
  if (!m_builtArchive.empty()) return m_builtArchive;
  std::string name(host::NameOf(GetPathName()));
  // 6 is the length of ".arciv".
  if (name.ends_with(".arciv")) name.resize(name.size() - 6);
  if (name.empty()) name = m_image.GetArchiveName().empty() ? "archive" : m_image.GetArchiveName();
  return host::JoinPath(GetFolder(), name + kArchiveExtension);
}

void CreateArchiveDoc::OnMakeInstallerPackage() {
  MakeInstallerPackage(ArchivePath(), m_image.GetArchiveName(), Application::Instance()->GetMainWnd());
}
