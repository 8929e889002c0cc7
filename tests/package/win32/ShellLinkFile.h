#pragma once

#include <string>

// What a shell link (.lnk) file starts, as the system's shell link object reads it back.
struct ShellLinkFile {
  std::string target;
  std::string arguments;
  std::string workingFolder;
};

// False when the file is not a shell link the system can load.
bool ReadShellLinkFile(const std::string& path, ShellLinkFile& link);
