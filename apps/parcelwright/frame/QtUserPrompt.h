#pragma once

#include <string>

#include "project/UserPrompt.h"

// The user's questions asked with Qt's message boxes and file dialogs, over the
// active window.
class QtUserPrompt : public UserPrompt {
 public:
  // title captions every message box whose caller gives none.
  explicit QtUserPrompt(std::string title);

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
  bool ChooseFile(const std::string& caption, const std::string& filter, bool forSaving, std::string& path) override;
  bool ChooseFolder(const std::string& caption, std::string& path) override;

 private:
  std::string m_title;
};
