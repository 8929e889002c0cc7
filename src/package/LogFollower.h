#pragma once

#include <string>
#include <vector>

// Follows the extraction log that a session shows again whole each time it grows,
// for front-ends that print it line by line.
class LogFollower {
 public:
  // The lines added since the log was last seen; a log that does not continue the
  // last one (a new run) starts afresh.
  std::vector<std::string> NewLines(const std::string& log);
  // The last line before "Extraction Failed": why an extraction failed.
  const std::string& LastReason() const { return m_lastReason; }

 private:
  std::string m_seen;
  std::string m_lastReason;
};
