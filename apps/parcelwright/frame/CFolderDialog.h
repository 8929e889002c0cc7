#pragma once

#include <string>

// The folder picker: asks the user for an existing folder, starting at
// initialFolder when it is not empty.
class CFolderDialog {
 public:
  static constexpr int kResultOk = 1;
  static constexpr int kResultCancel = -1;

  CFolderDialog(std::string title, std::string initialFolder);

  // kResultOk when a folder was chosen, kResultCancel when the user cancelled.
  int DoModal();
  const std::string& GetFolderPath() const { return m_folderPath; }

 private:
  std::string m_title;
  std::string m_initialFolder;
  std::string m_folderPath;
};
