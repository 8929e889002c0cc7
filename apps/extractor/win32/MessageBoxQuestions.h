#pragma once

#include "package/ExtractorQuestions.h"

#include <windows.h>

// The installer's questions as message boxes. Information has no owner, as it may
// come before the window exists; Yes/No questions belong to the window.
class MessageBoxQuestions : public ExtractorQuestions {
 public:
  void SetOwner(HWND owner) { m_owner = owner; }

  void ShowInfo(const std::string& text, const std::string& title) override;
  bool AskYesNo(const std::string& text, const std::string& title) override;

 private:
  HWND m_owner = nullptr;
};
