#pragma once

#include <functional>
#include <string>
#include <vector>

// The questions the project code asks the user. The desktop program answers them
// with real dialogs; tests answer them from a script.
class UserPrompt {
 public:
  enum Buttons { Buttons_Ok, Buttons_OkCancel, Buttons_YesNo, Buttons_YesNoCancel };
  enum Answer { Answer_Ok, Answer_Cancel, Answer_Yes, Answer_No };

  virtual ~UserPrompt() = default;

  // An empty caption leaves the program's own title.
  virtual Answer MessageBox(const std::string& text, const std::string& caption, Buttons buttons) = 0;
  // filter is "Description|*.ext|..."; path holds the proposal and receives the choice.
  virtual bool ChooseFile(const std::string& caption, const std::string& filter, bool forSaving, std::string& path) = 0;
  virtual bool ChooseFolder(const std::string& caption, std::string& path) = 0;
  // Existing files, starting in folder; paths receives them. A prompt that answers
  // one file at a time gives the one ChooseFile gives.
  virtual bool ChooseFiles(const std::string& caption, const std::string& filter, const std::string& folder,
                           std::vector<std::string>& paths);
  // Why a chosen path must not be used, said to the user; empty when it may be.
  using Refusal = std::function<std::string(const std::string& path)>;
  // A file to save to, as ChooseFile gives it; a path that refusal objects to is
  // refused with its text, before any question about replacing it, and the user
  // chooses again.
  virtual bool ChooseSaveFile(const std::string& caption, const std::string& filter, std::string& path,
                              const Refusal& refusal);
};
