/*
 * Asks the user-prompt service for a folder; the stored path is replaced on success alone, so a
 * cancelled run keeps the earlier one.
 */
#include "frame/CFolderDialog.h"

#include "frame/Application.h"
#include "project/UserPrompt.h"

CFolderDialog::CFolderDialog(std::string title, std::string initialFolder)
    : m_title(std::move(title)), m_initialFolder(std::move(initialFolder)) {}

int CFolderDialog::DoModal() {
  std::string path = m_initialFolder;
  if (!Application::Instance()->Prompt().ChooseFolder(m_title, path) || path.empty()) return kResultCancel;
  m_folderPath = path;
  return kResultOk;
}
