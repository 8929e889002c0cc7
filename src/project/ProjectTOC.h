#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "project/ProjectFolder.h"
#include "project/StorageRule.h"

// A named, aliased tree of folders and files below one root folder on disk.
struct ProjectTOC {
  std::string m_name;
  std::string m_alias;
  std::string m_rootPath;  // ends with a separator when set by the model
  ProjectFolder m_rootFolder;
  std::vector<StorageRule> m_storageRules;

  bool operator==(const ProjectTOC&) const = default;

  // The file's override, else the first rule that applies, else stream compression;
  // always a valid storage type.
  int32_t GetStorage(const ProjectFile& file) const;
};
