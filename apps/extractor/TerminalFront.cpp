/*
 * Carries the installer's messages and questions over three C streams. Say passes through the
 * quiet check, while Result and Error print regardless. AskYesNo is a prompt until
 * AnswerUnattended has been called, and from then on a fixed answer that is reported in a line.
 */
#include "TerminalFront.h"

#include "host/HostPath.h"
#include "host/TerminalText.h"

#include <utility>

namespace {

void WriteText(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  // A prompt has no newline, so without the flush it could stay in the buffer while AskLine waits.
  std::fflush(stream);
}

}  // namespace

TerminalFront::TerminalFront(std::FILE* in, std::FILE* out, std::FILE* err, std::string programName)
    : m_in(in), m_out(out), m_err(err), m_programName(std::move(programName)) {}

void TerminalFront::AnswerUnattended(bool overwrite, bool quiet) {
  m_unattended = true;
  m_overwrite = overwrite;
  m_quiet = quiet;
}

void TerminalFront::Say(const std::string& line) {
  if (!m_quiet) Result(line);
}

void TerminalFront::Result(const std::string& line) { WriteText(m_out, host::ShowControls(line) + '\n'); }

void TerminalFront::Error(const std::string& line) {
  WriteText(m_err, host::ShowControls(m_programName + ": " + line) + '\n');
}

bool TerminalFront::AskLine(const std::string& prompt, std::string& answer) {
  WriteText(m_out, host::ShowControls(prompt));
  answer.clear();
  int c;
  while ((c = std::getc(m_in)) != EOF && c != '\n') answer += static_cast<char>(c);
  // A last line without a newline still counts as an answer; only an end of input with nothing
  // read is refused.
  if (c == '\n' || !answer.empty()) return true;
  // The prompt's line ends here, so what follows starts on a line of its own.
  WriteText(m_out, "\n");
  return false;
}

bool TerminalFront::AskYes(const std::string& question) {
  std::string answer;
  if (!AskLine(question + " [y/N] ", answer)) return false;
  const std::string lower = host::ToLowerAscii(answer);
  return lower == "y" || lower == "yes";
}

void TerminalFront::ShowInfo(const std::string& text, const std::string&) { Error(text); }

bool TerminalFront::AskYesNo(const std::string& text, const std::string&) {
  if (!m_unattended) return AskYes(text);
  // Only the first line goes into the report; without a newline find gives npos and the whole text
  // is kept.
  const std::string question = text.substr(0, text.find('\n'));
  if (m_overwrite) Say(question + " Replacing it (--overwrite).");
  else Error(question + " Use --overwrite to replace it.");
  return m_overwrite;
}

void TerminalFront::ShowLog(const std::string& log) {
  for (const std::string& line : m_log.NewLines(log)) Say(line);
}
