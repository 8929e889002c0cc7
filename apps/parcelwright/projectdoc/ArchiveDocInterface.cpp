/*
 * Carries out the edits that the folder tree and the file list share, and tells the views about
 * them. An edit goes to the model first, which raises its change count; ProjectChanged then marks
 * the document modified and has the views rebuilt. Comparing that count with the one noted at the
 * last rebuild shows whether an operation that partly failed still changed something. Showing a
 * folder and clearing the list touch no data and are only passed on as view updates.
 */
#include "projectdoc/ArchiveDocInterface.h"

#include "frame/Application.h"
#include "frame/Document.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
#include "project/RootScan.h"
#include "project/UserPrompt.h"
#include "projectdoc/AddedFilesText.h"
#include "projectdoc/FolderInfo.h"
#include "projectdoc/NewTOCDlg.h"
#include "projectdoc/ProjectUpdateHint.h"

namespace {

constexpr char kAddFilesFilter[] = "All Files (*.*)|*.*||";
constexpr char kOutsideRoot[] = "Files not added.  They must reside under the root folder.";

}  // namespace

void ArchiveDocInterface::AddFiles(size_t tocIndex) {
  const ProjectTOC* toc = GetArchiveImage().GetTOC(tocIndex);
  dbAssert(toc);
  std::vector<std::string> paths;
  if (!Application::Instance()->Prompt().ChooseFiles("Add Files", kAddFilesFilter, toc->m_rootPath, paths)) return;
  AddPaths(tocIndex, paths);
}

void ArchiveDocInterface::AddPaths(size_t tocIndex, const std::vector<std::string>& paths) {
  ArchiveMemImage& image = GetArchiveImage();
  const ProjectTOC* toc = image.GetTOC(tocIndex);
  dbAssert(toc);
  // A copy of the root, so the comparisons below do not depend on the TOC object while files are
  // being added to the model.
  const std::string root = toc->m_rootPath;
  bool outside = false;
  for (const std::string& path : paths) {
    if (host::IsFolder(path)) {
      // The separator is added before the comparison so that choosing the root folder itself still
      // matches a root that is stored with a trailing one.
      if (!host::StartsWithNoCase(host::CleanPath(host::WithTrailingSeparator(path)), root)) {
        outside = true;
      } else {
        // Of the results reported for a folder's content only an unreadable folder is logged; the
        // callback lets the others pass in silence.
        image.AddProjectFolder(tocIndex, path, [](const std::string& folder, int result) {
          if (result == ArchiveMemImage::AddFile_UnreadableFolder) dbWarning("%s", NotAddedText(folder, result).c_str());
        });
      }
      continue;
    }
    switch (image.AddProjectFile(tocIndex, path)) {
      case ArchiveMemImage::AddFile_Added:
        break;
      case ArchiveMemImage::AddFile_Duplicate:
        dbWarning("File %s not added. Duplicate file.", path.c_str());
        break;
      case ArchiveMemImage::AddFile_OutsideRoot:
        // Only noted here, so that many outside paths lead to a single message after the loop.
        outside = true;
        break;
      case ArchiveMemImage::AddFile_NotFound:
        dbWarning("File %s not added. File not found.", path.c_str());
        break;
      case ArchiveMemImage::AddFile_NotRegular:  // noted in the log already
        break;
      default:
        dbBreak();
    }
  }
  if (outside) Application::Instance()->ShowMessage(kOutsideRoot);
  // Folders made on the way to a file that was not found are changes too.
  if (IsEdited()) ProjectChanged();
}

void ArchiveDocInterface::NewTOC() {
  NewTOCDlg dialog({}, Application::Instance()->GetMainWnd());
  if (dialog.exec() != QDialog::Accepted) return;
  CreateTOC(dialog);
  ProjectChanged();
}

bool ArchiveDocInterface::CreateTOC(const NewTOCDlg& dialog) {
  ArchiveMemImage& image = GetArchiveImage();
  const TOCFields fields = dialog.GetFields();
  if (!image.CreateTOC(fields.name, fields.alias, fields.rootPath, Application::Instance()->Prompt())) return false;
  if (!dialog.AddsRootFiles()) return true;
  std::vector<std::string> leftOut;
  // Taking the last index relies on the model appending the TOC it has just created.
  AddRootFiles(image, image.GetTOCCount() - 1, [&leftOut](const std::string& path, int result) {
    leftOut.push_back(NotAddedText(path, result));
    dbWarning("%s", leftOut.back().c_str());
  });
  // Files left out do not make the creation fail: the TOC stays, and the result is still true.
  if (!leftOut.empty()) Application::Instance()->ShowMessage(AddedFilesText({}, leftOut));
  return true;
}

void ArchiveDocInterface::AddNewFiles() {
  ArchiveMemImage& image = GetArchiveImage();
  std::vector<std::string> added;
  std::vector<std::string> leftOut;
  for (size_t i = 0; i < image.GetTOCCount(); ++i) {
    const std::vector<std::string> paths = AddRootFiles(image, i, [&leftOut](const std::string& path, int result) {
      // The files the project holds are what this command leaves alone.
      if (result == ArchiveMemImage::AddFile_Duplicate) return;
      leftOut.push_back(NotAddedText(path, result));
      dbWarning("%s", leftOut.back().c_str());
    });
    // Named below their TOC's root, which the TOC's name stands for.
    const ProjectTOC& toc = *image.GetTOC(i);
    // For the root C:\work the length with its separator is 8, so C:\work\src\a.c is listed as the
    // TOC's name followed by ": src\a.c".
    const size_t rootLength = host::WithTrailingSeparator(toc.m_rootPath).size();
    for (const std::string& path : paths) added.push_back(toc.m_name + ": " + path.substr(rootLength));
  }
  Application::Instance()->ShowMessage(AddedFilesText(added, leftOut));
  if (IsEdited()) ProjectChanged();
}

void ArchiveDocInterface::ProjectChanged() {
  GetDocument().SetModifiedFlag();
  RebuildViews();
}

void ArchiveDocInterface::RebuildViews() {
  // Noted before the views are told, so that IsEdited is already false while they rebuild.
  m_shownChangeCount = GetArchiveImage().GetChangeCount();
  GetDocument().UpdateAllViews(nullptr, Hint_RebuildTree);
}

bool ArchiveDocInterface::IsEdited() { return GetArchiveImage().GetChangeCount() != m_shownChangeCount; }

void ArchiveDocInterface::ShowFolder(View* sender, size_t tocIndex, const std::string& folderPath) {
  // The hint object lives only until this call returns, so a view must copy what it wants to keep
  // from it.
  FolderInfo info(folderPath, tocIndex);
  GetDocument().UpdateAllViews(sender, Hint_ShowFolder, &info);
}

void ArchiveDocInterface::ClearFileList(View* sender) { GetDocument().UpdateAllViews(sender, Hint_ClearFileList); }
