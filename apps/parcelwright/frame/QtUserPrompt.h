#pragma once

#include <string>

#include "project/UserPrompt.h"

// The user's questions asked with Qt's message boxes and file dialogs, over the
// active window. A yes/no question defaults to No. A file or folder dialog without
// a proposal starts in the folder last chosen, else in the user's home folder, and
// never in the program's own.
class QtUserPrompt : public UserPrompt {
 public:
  // title captions every message box whose caller gives none.
  explicit QtUserPrompt(std::string title);

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
  bool ChooseFile(const std::string& caption, const std::string& filter, bool forSaving, std::string& path) override;
  bool ChooseFolder(const std::string& caption, std::string& path) override;
  bool ChooseFiles(const std::string& caption, const std::string& filter, const std::string& folder,
                   std::vector<std::string>& paths) override;
  // The refusal is shown over the file dialog, which stays open for another choice.
  bool ChooseSaveFile(const std::string& caption, const std::string& filter, std::string& path,
                      const Refusal& refusal) override;

 private:
  // The folder a dialog opens in for the proposal.
  std::string StartFolder(const std::string& proposal) const;
  bool RunFileDialog(const std::string& caption, const std::string& filter, bool forSaving, std::string& path,
                     const Refusal& refusal);

  std::string m_title;
  std::string m_lastFolder;
};
