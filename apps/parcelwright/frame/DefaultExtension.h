#pragma once

#include <string>
#include <string_view>

// The path with extension appended when its file name has none.
std::string WithDefaultExtension(const std::string& path, std::string_view extension);
