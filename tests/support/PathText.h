#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Host paths are UTF-8 text; std::filesystem's narrow strings are not on every system.
std::filesystem::path NativePath(std::string_view utf8);
std::string PathText(const std::filesystem::path& path);

// A path written with '/' as the host shows it: with '\\' on Windows.
std::string HostForm(std::string_view path);
