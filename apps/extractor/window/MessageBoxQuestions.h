#pragma once

#include "package/ExtractorQuestions.h"

// The extractor's questions as message boxes. Information has no owner; a question
// belongs to the active window, the dialog.
class MessageBoxQuestions : public ExtractorQuestions {
 public:
  void ShowInfo(const std::string& text, const std::string& title) override;
  bool AskYesNo(const std::string& text, const std::string& title) override;
};
