/*
 * Tracks a document's file and views and drives saving and closing. A save runs from SaveModified
 * or the frame through DoSave to the derived class's OnSaveDocument, and the path changes after
 * that has succeeded. Closing starts from the views, through RemoveView, and ends in the document
 * deleting itself.
 */
#include "frame/Document.h"

#include <algorithm>

#include "frame/Application.h"
#include "frame/DefaultExtension.h"
#include "frame/MDSDIDocTemplate.h"
#include "project/UserPrompt.h"
#include "frame/View.h"
#include "frame/WaitCursor.h"
#include "host/HostPath.h"
#include "platform/Diag.h"

void Document::SetTitle(std::string title) { m_title = std::move(title); }

std::string Document::GetFolder() const { return m_pathName.empty() ? std::string() : host::FolderOf(m_pathName); }

void Document::SetPathName(const std::string& path) {
  m_pathName = path;
  m_title = std::string(host::NameOf(path));
  Application::Instance()->AddToRecentFileList(path);
}

bool Document::OnNewDocument() {
  SetModifiedFlag(false);
  return true;
}

bool Document::SaveModified() {
  if (!IsModified()) return true;
  const std::string name = m_pathName.empty() ? m_title : std::string(host::NameOf(m_pathName));
  const UserPrompt::Answer answer =
      Application::Instance()->Prompt().MessageBox("Save changes to " + name + "?", {}, UserPrompt::Buttons_YesNoCancel);
  // No returns true with the modified flag still set: the caller goes on and the changes are
  // dropped.
  if (answer == UserPrompt::Answer_No) return true;
  // An answer other than Yes or No counts as a cancel.
  if (answer != UserPrompt::Answer_Yes) return false;
  return DoSave(m_pathName, true);
}

bool Document::DoSave(const std::string& path, bool replace) {
  std::string target = path;
  if (target.empty()) {
    dbAssert(m_pDocTemplate);
    // The target is passed in as the starting folder and comes back as the chosen file.
    target = GetFolder();
    if (!Application::Instance()->Prompt().ChooseFile("Save As", m_pDocTemplate->GetSaveFilter(), true, target) ||
        target.empty()) {
      return false;
    }
    // A name typed without an extension gets the type's own.
    target = WithDefaultExtension(target, m_pDocTemplate->GetDefaultExtension());
  }
  WaitCursor wait;
  if (!OnSaveDocument(target)) return false;
  if (replace) SetPathName(target);
  return true;
}

void Document::UpdateAllViews(View* sender, int hint, UpdateHint* object) {
  // This walks the live list, so an OnUpdate must not add or remove views.
  for (View* view : m_views) {
    if (view != sender) view->OnUpdate(sender, hint, object);
  }
}

void Document::AddView(View* view) {
  dbAssert(std::find(m_views.begin(), m_views.end(), view) == m_views.end());
  m_views.push_back(view);
}

void Document::RemoveView(View* view) {
  const auto found = std::find(m_views.begin(), m_views.end(), view);
  dbAssert(found != m_views.end());
  m_views.erase(found);
  // The document may be deleted here, so nothing may touch it after this call.
  if (m_views.empty()) OnCloseDocument();
}

void Document::OnCloseDocument() {
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
  delete this;
}
