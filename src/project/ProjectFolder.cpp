/*
 * Both walks pass one visit down the recursion; it may edit a file where constness allows, but
 * must not add or remove list entries meanwhile.
 */
#include "project/ProjectFolder.h"

void ProjectFolder::ForEachFile(const std::function<void(const ProjectFile&)>& visit) const {
  for (const ProjectFile& file : m_files) visit(file);
  for (const ProjectFolder& folder : m_folders) folder.ForEachFile(visit);
}

void ProjectFolder::ForEachFile(const std::function<void(ProjectFile&)>& visit) {
  for (ProjectFile& file : m_files) visit(file);
  for (ProjectFolder& folder : m_folders) folder.ForEachFile(visit);
}
