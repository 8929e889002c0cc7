#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/ProjectFile.h"

// Decides how matching files are stored; negative bounds mean no bound.
struct StorageRule {
  std::string m_wildcard;
  int32_t m_minSize = -1;
  int32_t m_maxSize = -1;
  int32_t m_storage = 0;

  bool operator==(const StorageRule&) const = default;

  // Both bounds are inclusive and compared as unsigned. A pattern without a path
  // separator is matched against the file's name, one with a separator against its
  // full path, so dots in folder names do not decide the extension.
  bool Applies(const ProjectFile& file) const;

  // The rules of a new TOC, in the order they are tried.
  static std::vector<StorageRule> DefaultRules();
};
