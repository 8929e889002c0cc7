/*
 * Lower-cases the pattern once and each name as it is matched, then walks both from left to right
 * with one index each.
 */
#include "filesystem/Wildcard.h"

#include "host/HostPath.h"

Wildcard::Wildcard(const std::string& wildcard) : m_pattern(host::ToLowerAscii(wildcard)) {}

bool Wildcard::Match(const std::string& filepath) const {
  const std::string name = host::ToLowerAscii(filepath);
  const std::string& pattern = m_pattern;
  size_t t = 0;
  size_t p = 0;
  while (t < name.size() || p < pattern.size()) {
    const char c = p < pattern.size() ? pattern[p] : '\0';
    if (c == '*') {
      while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
      if (p == pattern.size()) return true;
      const size_t runEnd = pattern.find_first_of("*?.", p);
      // A run of length 1 at a dot makes the dot itself the text to find.
      const size_t runLength = runEnd == p ? 1 : (runEnd == std::string::npos ? pattern.size() : runEnd) - p;
      const size_t found = name.find(pattern.data() + p, t, runLength);
      if (found == std::string::npos) {
        // The pattern stays at the missing text. A literal then fails at the end of the name, but
        // a dot passes there, so "*.*" matches "readme".
        t = name.size();
      } else {
        t = found + runLength;
        p += runLength;
      }
    } else if (c == '?') {
      ++p;
      if (t == name.size()) return false;
      ++t;
    } else if (c == '.') {
      ++p;
      if (t < name.size()) {
        if (name[t] != '.') return false;
        ++t;
      }
    } else {
      if (t == name.size() || p == pattern.size() || name[t] != c) return false;
      ++t;
      ++p;
    }
  }
  return true;
}
