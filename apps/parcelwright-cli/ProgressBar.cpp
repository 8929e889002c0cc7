/*
 * Draws the bar by rewriting one terminal line; Show paces itself by the last drawn state, and
 * Clear resets that state so the next Show draws at once.
 */
#include "ProgressBar.h"

#include <algorithm>

namespace {

constexpr int kBarWidth = 30;
constexpr size_t kTextWidth = 44;
constexpr auto kRedrawInterval = std::chrono::milliseconds(80);

}  // namespace

void ProgressBar::Show(double fraction, std::string_view text) {
  if (!m_enabled) return;
  const int permille = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0);
  const auto now = std::chrono::steady_clock::now();
  // The final state is always drawn; in between, redraws are paced.
  if (m_shown && permille != 1000 && (permille == m_lastPermille || now - m_lastDraw < kRedrawInterval)) return;
  m_lastPermille = permille;
  m_lastDraw = now;

  // A fraction of 0.5 gives permille 500, hence 15 of 30 marks and 50%.
  const int filled = permille * kBarWidth / 1000;
  // Returns to the line's start and erases it, so a shorter text leaves no remains of a longer
  // one.
  std::string line = "\r\x1b[K[";
  line.append(size_t(filled), '#');
  line.append(size_t(kBarWidth - filled), '-');
  char percent[16];
  std::snprintf(percent, sizeof percent, "] %3d%% ", permille / 10);
  line += percent;
  line.append(text.substr(0, kTextWidth));
  std::fputs(line.c_str(), m_out);
  std::fflush(m_out);
  m_shown = true;
}

void ProgressBar::Clear() {
  if (!m_shown) return;
  std::fputs("\r\x1b[K", m_out);
  std::fflush(m_out);
  m_shown = false;
  m_lastPermille = -1;
}
