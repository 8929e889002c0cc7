#pragma once

#include <string>

// A path typed by the user made absolute against the current folder, with "." and
// ".." resolved by name and no trailing separator, as the libraries want it. The
// tool never changes its current folder, so relative paths keep their meaning.
std::string AbsoluteCliPath(const std::string& path);
