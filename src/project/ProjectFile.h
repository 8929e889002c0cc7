#pragma once

#include <cstdint>
#include <string>

// One file of a project, by its absolute disk path.
struct ProjectFile {
  // Size of a file that could not be read from the disk.
  static constexpr uint32_t kMissingSize = 0xFFFFFFFF;
  // Storage override that leaves the choice to the TOC's rules.
  static constexpr int32_t kStorageByRules = -1;

  std::string m_name;  // with extension
  std::string m_path;
  int32_t m_storage = kStorageByRules;
  uint32_t m_size = 0;

  bool operator==(const ProjectFile&) const = default;
};
