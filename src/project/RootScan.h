#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "project/ArchiveMemImage.h"

// Why a file was not added to a TOC, as the warnings log and the command-line tool
// say it: "File %s not added. Duplicate file." and the like.
std::string NotAddedText(const std::string& path, int result);

// Adds every file below the TOC's root folder, with the TOC's rules, as a new project
// is filled. refused is told of each file left out, with its AddFileResult; files the
// TOC holds already come back as duplicates. Returns the paths added, in tree order.
std::vector<std::string> AddRootFiles(ArchiveMemImage& image, size_t index, const ArchiveMemImage::RefusedFile& refused);
