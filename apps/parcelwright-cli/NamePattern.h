#pragma once

#include <string>

#include "filesystem/Wildcard.h"

// A pattern naming files of an archive, with the storage rules' wildcard: without a
// separator it is matched against the file's name ("*.lua"), with one against its
// whole path in the archive ("scripts/*.lua"; '/' and '\' both separate).
class NamePattern {
 public:
  explicit NamePattern(const std::string& pattern);

  // archivePath: the folder name, '\', the file name, as the archive keeps them.
  bool Match(const std::string& archivePath) const;
  const std::string& GetText() const { return m_text; }

 private:
  std::string m_text;
  bool m_wholePath;
  Wildcard m_wildcard;
};
