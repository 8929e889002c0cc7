#include "Console.h"

#include <cstdio>

#include "host/Process.h"

namespace {

void WriteLine(std::FILE* out, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace

Console::Console(bool quiet) : m_quiet(quiet), m_bar(stderr, !quiet && host::IsTerminal(stderr)) {}

void Console::Result(std::string_view text) {
  m_bar.Clear();
  WriteLine(stdout, text);
}

void Console::Say(std::string_view text) {
  if (m_quiet) return;
  m_bar.Clear();
  WriteLine(stdout, text);
}

void Console::Warning(std::string_view text) {
  m_bar.Clear();
  WriteLine(stderr, text);
}

void Console::Error(std::string_view text) {
  m_bar.Clear();
  WriteLine(stderr, "parcelwright-cli: " + std::string(text));
}
