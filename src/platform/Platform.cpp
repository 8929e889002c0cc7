/*
 * Sets up the process folders and the log, and holds the two folder names that the rest of the
 * program reads. PlatformInit records the program's folder, changes to the working folder and then
 * starts the log with a list of candidate folders. PlatformShutdown stops the log and clears both
 * names.
 */
#include "platform/Platform.h"

#include <cstring>
#include <string>
#include <vector>

#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/Process.h"
#include "platform/CommandLineOptions.h"
#include "platform/Diag.h"
#include "platform/InstallLayout.h"
#include "platform/MemoryPools.h"
#include "platform/WarningsLog.h"

namespace {

std::string s_executableDir;
std::string s_workingDir;

}  // namespace

bool PlatformInit() {
  s_executableDir = host::FolderOf(host::ProgramPath());
  std::string workingFolder;
  if (GetOptionValue("wkdir", workingFolder)) {
    if (workingFolder.size() > host::kMaxPath - 1) workingFolder.resize(host::kMaxPath - 1);
  } else {
    workingFolder = s_executableDir;
  }
  // Has to come before the leak file and the log: the leak file's name is relative and the log's
  // first candidate is the current folder.
  ChangeDirectory(workingFolder);
  if (HasOption("leaks")) SetLeakLogFile("memoryleakslog.txt");
  // An installed program's own folder is no place for a log, nor is a folder that
  // cannot take one: the user's state folder takes it then.
  std::vector<std::string> logFolders;
  const std::string current = host::CurrentFolder();
  // The current folder is left out only when it is the program's own and an installed data folder
  // exists beside it. If there is no user state folder either, the list passed on is empty.
  if (current != s_executableDir || InstalledDataFolder(host::ProgramPath()).empty()) logFolders.push_back(current);
  if (const std::string state = UserStateFolder(); !state.empty()) logFolders.push_back(state);
  return StartLog(logFolders);
}

void PlatformShutdown() {
  StopLog(0);
  s_executableDir.clear();
  s_workingDir.clear();
}

const std::string& ExecutableDir() { return s_executableDir; }

const std::string& WorkingDir() { return s_workingDir; }

void ChangeDirectory(std::string_view path) {
  if (path.empty()) return;
  const std::string folder = host::WithTrailingSeparator(path);
  if (!host::SetCurrentFolder(folder)) {
    dbWarning("Unable to change to directory '%s'", folder.c_str());
    return;
  }
  // Remembered absolute, so it stays meaningful whatever becomes current later.
  s_workingDir = host::CurrentFolder();
}

unsigned GetFileStatus(const char* fname) {
  if (!(fname != nullptr && std::strlen(fname) > 0)) {
    DiagAssertFailed(__FILE__, __LINE__, "fname != 0 && strlen( fname ) > 0");
    DiagStop();
  }
  return host::StatusOf(fname);
}
