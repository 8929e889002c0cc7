/*
 * Settles at construction whether a pattern applies to the whole archive path or to the file name
 * alone, and turns its '/' into '\' before matching.
 */
#include "NamePattern.h"

#include <algorithm>

#include "host/HostPath.h"

namespace {

std::string ArchiveSeparators(std::string text) {
  std::replace(text.begin(), text.end(), '/', '\\');
  return text;
}

}  // namespace

NamePattern::NamePattern(const std::string& pattern)
    : m_text(pattern),
      m_wholePath(std::any_of(pattern.begin(), pattern.end(), host::IsSeparator)),
      m_wildcard(ArchiveSeparators(pattern)) {}

bool NamePattern::Match(const std::string& archivePath) const {
  if (m_wholePath) return m_wildcard.Match(archivePath);
  // "scripts\a.lua" gives cut 7 and is matched as "a.lua"; a path without '\' is matched whole.
  const size_t cut = archivePath.rfind('\\');
  return m_wildcard.Match(cut == std::string::npos ? archivePath : archivePath.substr(cut + 1));
}
