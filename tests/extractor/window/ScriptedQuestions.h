#pragma once

#include "package/ExtractorQuestions.h"

#include <string>
#include <vector>

// Records what the extractor tells the user and answers its questions with a fixed reply.
class ScriptedQuestions : public ExtractorQuestions {
 public:
  void ShowInfo(const std::string& text, const std::string& title) override { shown.push_back(title + "|" + text); }
  bool AskYesNo(const std::string& text, const std::string& title) override {
    asked.push_back(title + "|" + text);
    return answer;
  }

  bool answer = false;
  std::vector<std::string> shown;  // "title|text"
  std::vector<std::string> asked;
};
