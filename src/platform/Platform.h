#pragma once

#include <string>
#include <string_view>

// Start and end of the platform services, and the file functions they own.

// Makes the working folder current ("wkdir", else the program's folder), handles
// "leaks" and starts the warnings log there; when that folder is an installed
// program's own or cannot take the log, the log goes to the user's state folder.
// Always true.
bool PlatformInit();
// Stops the log with the closing line for a normal exit.
void PlatformShutdown();

// Folder of the running program and the folder made current, each ending in a separator;
// empty outside PlatformInit ... PlatformShutdown.
const std::string& ExecutableDir();
const std::string& WorkingDir();

// Makes path (with a separator appended) the current folder; on failure a warning is
// logged and the current folder stays. An empty path changes nothing.
void ChangeDirectory(std::string_view path);

// 0 when missing; 1 folder or 2 anything else, plus 0x100 when readable and 0x300 when
// also writable.
unsigned GetFileStatus(const char* fname);
