#pragma once

#include <string>

class ArchiveMemImage;

// Why an archive may not be written at output: it would replace the project file or
// one of the project's sources, which the build reads. "OUTPUT: the archive would
// overwrite the project file P" or "... its source file F"; empty when output is
// none of them. project is empty for a project that has no file yet.
std::string OverwrittenInput(const std::string& output, const std::string& project, const ArchiveMemImage& image);
