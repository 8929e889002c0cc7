#pragma once

#include "package/ExtractorDisplay.h"
#include "package/ExtractorQuestions.h"
#include "package/LogFollower.h"

#include <cstdio>
#include <string>

// The installer's window on a terminal: the same questions asked as lines, or, for an
// unattended install, answered from the command line; the log printed as it grows.
// Every text is printed with its control characters shown escaped: most come from the
// package. It writes through C streams rather than C++ ones, which would bring every
// locale facet into the stub.
class TerminalFront : public ExtractorQuestions, public ExtractorDisplay {
 public:
  // Messages are prefixed with the program's name.
  TerminalFront(std::FILE* in, std::FILE* out, std::FILE* err, std::string programName);

  // From now on the overwrite questions take this answer instead of being asked, and
  // quiet leaves only errors.
  void AnswerUnattended(bool overwrite, bool quiet);

  // A line for the person reading along; not when quiet.
  void Say(const std::string& line);
  // A result the user asked for, such as a listing.
  void Result(const std::string& line);
  void Error(const std::string& line);
  // Prompts and reads a line; false at the end of input.
  bool AskLine(const std::string& prompt, std::string& answer);
  // "y" or "yes" in any case is Yes; anything else, and the end of input, is No.
  bool AskYes(const std::string& question);
  // The last log line before "Extraction Failed": why the extraction failed.
  const std::string& LastReason() const { return m_log.LastReason(); }

  void ShowInfo(const std::string& text, const std::string& title) override;
  bool AskYesNo(const std::string& text, const std::string& title) override;

  void ShowLog(const std::string& log) override;
  void SetStatusLine(const std::string&) override {}
  void SetInfoLabel(const std::string&) override {}
  void SetProgress(int, const std::string&) override {}
  void ShowExtracting() override {}
  void ShowFinished() override {}
  void EndExtracting() override {}
  void ProcessPendingEvents() override {}

 private:
  std::FILE* m_in;
  std::FILE* m_out;
  std::FILE* m_err;
  std::string m_programName;
  bool m_unattended = false;
  bool m_overwrite = false;
  bool m_quiet = false;
  LogFollower m_log;
};
