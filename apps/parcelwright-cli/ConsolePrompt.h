#pragma once

#include "project/UserPrompt.h"

class Console;

// Answers the project code's questions without a person: messages become errors
// on the console, and every question that could lead somewhere is declined.
class ConsolePrompt : public UserPrompt {
 public:
  explicit ConsolePrompt(Console& console) : m_console(console) {}

  Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
  bool ChooseFile(const std::string& caption, const std::string& filter, bool forSaving, std::string& path) override;
  bool ChooseFolder(const std::string& caption, std::string& path) override;

 private:
  Console& m_console;
};
