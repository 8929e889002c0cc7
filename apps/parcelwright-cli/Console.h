#pragma once

#include <string>
#include <string_view>

#include "ProgressBar.h"

// Where the tool's output goes: results on standard output, errors and warnings on
// standard error, and a progress bar on standard error when that is a terminal.
// --quiet silences the chatter and the bar, never results, warnings or errors. Texts
// may hold names from files: all but Data show control characters escaped.
class Console {
 public:
  explicit Console(bool quiet);

  bool Quiet() const { return m_quiet; }

  // A result the caller asked for (a listing, statistics, JSON).
  void Result(std::string_view text);
  // A file's bytes for standard output, as they are.
  void Data(const void* bytes, size_t size);
  // What was done, for a person reading along.
  void Say(std::string_view text);
  // A line passed on as it came (the writer's warnings).
  void Warning(std::string_view text);
  // Prefixed with the tool's name.
  void Error(std::string_view text);
  // The error, then its cause as a sentence of its own: "x.big: Error loading archive.
  // No such file." Without a cause, the error alone.
  void Error(std::string_view text, std::string_view cause);

  void Progress(double fraction, std::string_view text);
  void EndProgress() { m_bar.Clear(); }

  // Flushes standard output; false when anything written to it was lost, after saying
  // why (a full disk), or quietly when the reader closed the pipe.
  bool EndOutput();

 private:
  void Write(const void* bytes, size_t size);

  bool m_quiet;
  ProgressBar m_bar;
  int m_outputError = 0;  // errno of the first failed write to standard output
};
