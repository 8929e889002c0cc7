/*
 * Prints each message as an error and answers at once: OK where that is the only button, No for a
 * plain yes-or-no question, and Cancel otherwise. The choosers answer false and leave path
 * untouched.
 */
#include "ConsolePrompt.h"

#include "Console.h"

UserPrompt::Answer ConsolePrompt::MessageBox(const std::string& text, const std::string&, Buttons buttons) {
  m_console.Error(text);
  switch (buttons) {
    case Buttons_Ok:
      return Answer_Ok;
    case Buttons_OkCancel:
    case Buttons_YesNoCancel:
      return Answer_Cancel;
    case Buttons_YesNo:
      return Answer_No;
  }
  return Answer_Cancel;
}

bool ConsolePrompt::ChooseFile(const std::string&, const std::string&, bool, std::string&) { return false; }

bool ConsolePrompt::ChooseFolder(const std::string&, std::string&) { return false; }
