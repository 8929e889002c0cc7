#pragma once

#include <string>
#include <string_view>

#include "ProgressBar.h"

// Where the tool's output goes: results on standard output, errors and warnings on
// standard error, and a progress bar on standard error when that is a terminal.
// --quiet silences the chatter and the bar, never results, warnings or errors.
class Console {
 public:
  explicit Console(bool quiet);

  bool Quiet() const { return m_quiet; }

  // A result the caller asked for (a listing, statistics, JSON).
  void Result(std::string_view text);
  // What was done, for a person reading along.
  void Say(std::string_view text);
  // A line passed on as it came (the writer's warnings).
  void Warning(std::string_view text);
  // Prefixed with the tool's name.
  void Error(std::string_view text);

  void Progress(double fraction, std::string_view text) { m_bar.Show(fraction, text); }
  void EndProgress() { m_bar.Clear(); }

 private:
  bool m_quiet;
  ProgressBar m_bar;
};
