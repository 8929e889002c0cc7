/*
 * Sends text to the two standard streams while a progress bar shares the terminal with them, so
 * each line of text clears the bar before it is printed. Write keeps the first failure of standard
 * output in m_outputError and drops what follows; EndOutput turns that record into the final
 * answer.
 */
#include "Console.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/Process.h"
#include "host/TerminalText.h"
#include "platform/PathProblem.h"

Console::Console(bool quiet) : m_quiet(quiet), m_bar(stderr, !quiet && host::IsTerminal(stderr)) {}

void Console::Write(const void* bytes, size_t size) {
  // After a failure the rest would be lost too.
  if (m_outputError != 0) return;
  // A failed write need not set errno, so it is zeroed first and EIO stands in when it is still
  // zero. Otherwise an old value could be taken for the cause, or the failure be stored as 0,
  // which means none.
  errno = 0;
  if (std::fwrite(bytes, 1, size, stdout) != size || std::fflush(stdout) != 0) m_outputError = errno ? errno : EIO;
}

void Console::Result(std::string_view text) {
  m_bar.Clear();
  const std::string shown = host::ShowControls(text) + '\n';
  Write(shown.data(), shown.size());
}

void Console::Data(const void* bytes, size_t size) { Write(bytes, size); }

void Console::Say(std::string_view text) {
  if (m_quiet) return;
  Result(text);
}

void Console::Warning(std::string_view text) {
  m_bar.Clear();
  const std::string shown = host::ShowControls(text) + '\n';
  std::fwrite(shown.data(), 1, shown.size(), stderr);
  std::fflush(stderr);
}

void Console::Error(std::string_view text) { Warning("parcelwright-cli: " + std::string(text)); }

void Console::Error(std::string_view text, std::string_view cause) { Error(WithCause(text, cause)); }

void Console::Progress(double fraction, std::string_view text) { m_bar.Show(fraction, host::ShowControls(text)); }

bool Console::EndOutput() {
  if (m_outputError == 0 && std::fflush(stdout) != 0) m_outputError = errno ? errno : EIO;
  if (m_outputError == 0) return true;
  // A reader that stopped early (head) wants no more, not an explanation.
  if (m_outputError == EPIPE) return false;
  Error(std::string("cannot write to standard output: ") + std::strerror(m_outputError));
  return false;
}
