#include "ConsoleExtractorFront.h"

#include "Console.h"

void ConsoleExtractorFront::ShowInfo(const std::string& text, const std::string&) { m_console.Error(text); }

bool ConsoleExtractorFront::AskYesNo(const std::string& text, const std::string&) {
  const std::string question = text.substr(0, text.find('\n'));
  if (!m_overwrite) m_console.Error(question + " Use --overwrite to replace it.");
  else m_console.Say(question + " Replacing it (--overwrite).");
  return m_overwrite;
}

void ConsoleExtractorFront::ShowLog(const std::string& log) {
  // The log only grows during a run; a new run starts it afresh.
  if (log.compare(0, m_printed.size(), m_printed) != 0) m_printed.clear();
  size_t start = m_printed.size();
  if (start > 0 && start < log.size() && log[start] == '\n') ++start;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    if (line != "Extraction Failed") m_lastLine = line;
    m_console.Say(line);
    start = end + 1;
  }
  m_printed = log;
}

void ConsoleExtractorFront::SetProgress(int percent, const std::string&) { m_console.Progress(percent / 100.0, m_status); }

void ConsoleExtractorFront::EndExtracting() { m_console.EndProgress(); }
