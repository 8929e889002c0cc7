#pragma once

#include "package/ExtractorQuestions.h"

#include <QString>

#include <string>
#include <utility>

// The extractor's questions as message boxes. Information has no owner; a question
// belongs to the active window, the dialog.
class MessageBoxQuestions : public ExtractorQuestions {
 public:
  // Boxes without a title of their own are titled with the package's path.
  explicit MessageBoxQuestions(std::string packagePath) : m_packagePath(std::move(packagePath)) {}

  void ShowInfo(const std::string& text, const std::string& title) override;
  bool AskYesNo(const std::string& text, const std::string& title) override;

 private:
  QString Title(const std::string& title) const;

  std::string m_packagePath;
};
