#pragma once

#include <string>
#include <string_view>

// Paths the project model accepts: absolute host paths with '/' separators.
namespace projectpath {

// The path with backslashes as separators and runs of separators made one; empty
// when it is relative, starts with two separators (a network name) or has a "." or
// ".." component, since such a path could name a place outside its TOC's root.
std::string CleanPath(std::string_view path);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace projectpath
