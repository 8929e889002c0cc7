#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

// A one-line progress bar redrawn in place on a terminal, at most a few times a
// second. Disabled, it draws nothing, so callers need not ask.
class ProgressBar {
 public:
  ProgressBar(std::FILE* out, bool enabled) : m_out(out), m_enabled(enabled) {}

  // fraction from 0 to 1; the text is cut to fit beside the bar.
  void Show(double fraction, std::string_view text);
  // Erases the bar so that other output starts on a clean line.
  void Clear();

 private:
  std::FILE* m_out;
  bool m_enabled;
  bool m_shown = false;
  int m_lastPermille = -1;
  std::chrono::steady_clock::time_point m_lastDraw;
};
