#pragma once

#include <deque>
#include <string>
#include <vector>

#include "project/UserPrompt.h"

// Answers the user's questions from a script and keeps what was asked. With the
// script used up, message boxes answer OK (or Yes) and choices are cancelled.
class ScriptedPrompt : public UserPrompt {
 public:
  struct Message {
    std::string text;
    std::string caption;
    Buttons buttons;
  };

  std::vector<Message> messages;
  std::deque<Answer> answers;
  std::deque<std::string> choices;  // files and folders, in the order asked

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons) override {
    messages.push_back({text, caption, buttons});
    if (!answers.empty()) {
      const Answer answer = answers.front();
      answers.pop_front();
      return answer;
    }
    return (buttons == Buttons_YesNo || buttons == Buttons_YesNoCancel) ? Answer_Yes : Answer_Ok;
  }
  bool ChooseFile(const std::string&, const std::string&, bool, std::string& path) override { return Choose(path); }
  bool ChooseFolder(const std::string&, std::string& path) override { return Choose(path); }

 private:
  bool Choose(std::string& path) {
    if (choices.empty()) return false;
    path = choices.front();
    choices.pop_front();
    return true;
  }
};
