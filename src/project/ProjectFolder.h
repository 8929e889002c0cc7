#pragma once

#include <functional>
#include <string>
#include <vector>

#include "project/ProjectFile.h"

// A folder of a project tree; its path is its parent's plus its name and a separator.
struct ProjectFolder {
  std::string m_name;  // empty for a TOC's root folder
  std::string m_fullpath;
  std::vector<ProjectFile> m_files;
  std::vector<ProjectFolder> m_folders;

  bool operator==(const ProjectFolder&) const = default;

  // Every file below, a folder's own files before those of its subfolders, depth
  // first, each list in order: the order in which an archive receives them.
  void ForEachFile(const std::function<void(const ProjectFile&)>& visit) const;
  void ForEachFile(const std::function<void(ProjectFile&)>& visit);
};
