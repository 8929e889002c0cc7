#include "platform/InstallLayout.h"

#include <cstdlib>

#include "host/FileSystem.h"
#include "host/HostPath.h"

namespace {

constexpr char kProgramFolderName[] = "parcelwright";

// An absolute path from an environment variable; empty when unset or relative, as the
// base directory rules ask.
std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && host::IsAbsolutePath(value) ? std::string(value) : std::string();
}

}  // namespace

std::string InstalledDataFolder(std::string_view programPath) {
  const std::string folder =
      host::CleanPath(host::JoinPath(host::FolderOf(host::AbsolutePath(std::string(programPath))), PARCELWRIGHT_DATA_FROM_BIN));
  return host::IsFolder(folder) ? host::WithTrailingSeparator(folder) : std::string();
}

std::string UserStateFolder() {
  std::string base = AbsoluteVariable("XDG_STATE_HOME");
  if (base.empty()) {
    const std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return {};
    base = host::JoinPath(home, ".local/state");
  }
  return host::WithTrailingSeparator(host::JoinPath(base, kProgramFolderName));
}
