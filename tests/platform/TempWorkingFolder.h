#pragma once

#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "host/Process.h"
#include "support/TempFolder.h"

// A fresh temporary folder made current, with the program's arguments replaced; both
// are restored when the object goes away.
class TempWorkingFolder {
 public:
  explicit TempWorkingFolder(std::vector<std::string> arguments = {"prog"})
      : m_previousFolder(host::CurrentFolder()), m_previousArguments(host::CommandLineArguments()) {
    host::SetCurrentFolder(m_folder.Path());
    host::SetCommandLineArguments(std::move(arguments));
  }
  ~TempWorkingFolder() {
    host::SetCommandLineArguments(m_previousArguments);
    host::SetCurrentFolder(m_previousFolder);
  }
  TempWorkingFolder(const TempWorkingFolder&) = delete;
  TempWorkingFolder& operator=(const TempWorkingFolder&) = delete;

  const TempFolder& Folder() const { return m_folder; }

 private:
  TempFolder m_folder;
  std::string m_previousFolder;
  std::vector<std::string> m_previousArguments;
};
