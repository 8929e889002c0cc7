#pragma once

#include <string>
#include <string_view>

// Names inside an archive are lower case with '\' separators, whatever the disk's spelling.
std::string ToArchiveName(std::string_view hostRelativePath);
