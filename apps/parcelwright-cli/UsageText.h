#pragma once

#include <string>

#include <CLI/CLI.hpp>

// What a usage error shows: the command's one usage line and where to read more.
// "Usage: parcelwright-cli build [OPTIONS] PROJECT\nrun with --help for more\n"
std::string UsageText(const CLI::App& app);
