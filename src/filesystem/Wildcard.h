#pragma once

#include <string>

// File-name pattern with '*', '?' and '.', matched without regard to case and
// without backtracking: a star binds to the first occurrence of the text after it.
// Patterns and names of any length are accepted: both come from projects and disks.
class Wildcard {
 public:
  explicit Wildcard(const std::string& wildcard);

  bool Match(const std::string& filepath) const;
  const std::string& GetPattern() const { return m_pattern; }

 private:
  std::string m_pattern;  // lower case
};
