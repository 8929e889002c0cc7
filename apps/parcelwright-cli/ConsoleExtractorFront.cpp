/*
 * Takes the place of the extractor's window. The status text is only stored when it is set and
 * appears with the next SetProgress, and ShowLog prints just the lines that the follower reports
 * as new.
 */
#include "ConsoleExtractorFront.h"

#include "Console.h"

void ConsoleExtractorFront::ShowInfo(const std::string& text, const std::string&) { m_console.Error(text); }

bool ConsoleExtractorFront::AskYesNo(const std::string& text, const std::string&) {
  // Keeps the first line of the question; without a line break, find gives npos and the whole text
  // is used.
  const std::string question = text.substr(0, text.find('\n'));
  if (!m_overwrite) m_console.Error(question + " Use --overwrite to replace it.");
  else m_console.Say(question + " Replacing it (--overwrite).");
  return m_overwrite;
}

void ConsoleExtractorFront::ShowLog(const std::string& log) {
  for (const std::string& line : m_log.NewLines(log)) m_console.Say(line);
}

void ConsoleExtractorFront::SetProgress(int percent, const std::string&) { m_console.Progress(percent / 100.0, m_status); }

void ConsoleExtractorFront::EndExtracting() { m_console.EndProgress(); }
