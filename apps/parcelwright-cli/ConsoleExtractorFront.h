#pragma once

#include <string>

#include "package/ExtractorDisplay.h"
#include "package/ExtractorQuestions.h"
#include "package/LogFollower.h"

class Console;

// The extractor's window and questions on a console, for installs without a person:
// the log is printed as it grows, the percentage drives the progress bar, messages
// are errors, and the overwrite questions take the answer given on the command line.
class ConsoleExtractorFront : public ExtractorQuestions, public ExtractorDisplay {
 public:
  ConsoleExtractorFront(Console& console, bool overwrite) : m_console(console), m_overwrite(overwrite) {}

  void ShowInfo(const std::string& text, const std::string& title) override;
  bool AskYesNo(const std::string& text, const std::string& title) override;

  void ShowLog(const std::string& log) override;
  void SetStatusLine(const std::string& text) override { m_status = text; }
  void SetInfoLabel(const std::string&) override {}
  void SetProgress(int percent, const std::string& text) override;
  void ShowExtracting() override {}
  void ShowFinished() override {}
  void EndExtracting() override;
  void ProcessPendingEvents() override {}

  // The last log line that came before "Extraction Failed": why it failed.
  const std::string& LastLogLine() const { return m_log.LastReason(); }

 private:
  Console& m_console;
  bool m_overwrite;
  std::string m_status;
  LogFollower m_log;
};
