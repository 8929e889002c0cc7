/*
 * Splits into lines only the text after the part already seen, skipping the newline that joins
 * them: after "a", the log "a\nb" yields just "b".
 */
#include "package/LogFollower.h"

std::vector<std::string> LogFollower::NewLines(const std::string& log) {
  if (log.compare(0, m_seen.size(), m_seen) != 0) m_seen.clear();
  std::vector<std::string> lines;
  size_t start = m_seen.size();
  if (start > 0 && start < log.size() && log[start] == '\n') ++start;
  while (start < log.size()) {
    size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    lines.push_back(log.substr(start, end - start));
    if (lines.back() != "Extraction Failed") m_lastReason = lines.back();
    start = end + 1;
  }
  m_seen = log;
  return lines;
}
