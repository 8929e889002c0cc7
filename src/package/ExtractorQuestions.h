#pragma once

#include <string>

// What the extractor asks the user. Texts are UTF-8; an empty title means the
// program's full path.
class ExtractorQuestions {
 public:
  virtual ~ExtractorQuestions() = default;
  // A message box with the information icon.
  virtual void ShowInfo(const std::string& text, const std::string& title) = 0;
  // A message box with the question icon and Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& text, const std::string& title) = 0;
};
