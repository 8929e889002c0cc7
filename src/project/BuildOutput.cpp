/*
 * Compares the output path with the project file and then with every source by file identity on
 * disk, and returns the message for the first match.
 */
#include "project/BuildOutput.h"

#include "host/FileSystem.h"
#include "project/ArchiveMemImage.h"

std::string OverwrittenInput(const std::string& output, const std::string& project, const ArchiveMemImage& image) {
  if (!host::PathExists(output)) return {};
  if (!project.empty() && host::SameFile(output, project)) return output + ": the archive would overwrite the project file " + project;
  std::string source;
  for (size_t i = 0; i < image.GetTOCCount() && source.empty(); ++i) {
    // The visit goes on after a match; testing source first keeps that match and avoids further
    // disk comparisons.
    image.GetTOC(i)->m_rootFolder.ForEachFile([&](const ProjectFile& file) {
      if (source.empty() && host::SameFile(output, file.m_path)) source = file.m_path;
    });
  }
  return source.empty() ? std::string() : output + ": the archive would overwrite its source file " + source;
}
