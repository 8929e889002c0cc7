/*
 * Works out two folders from the running system: the data folder, reached by a fixed relative path
 * from the program's own folder and reported only if it exists, and the user's state folder, which
 * is named without checking that it exists.
 */
#include "platform/InstallLayout.h"

#include "host/FileSystem.h"
#include "host/HostPath.h"

namespace {

#ifdef _WIN32
constexpr char kProgramFolderName[] = "Parcelwright";
#else
constexpr char kProgramFolderName[] = "parcelwright";
#endif

}  // namespace

std::string InstalledDataFolder(std::string_view programPath) {
  const std::string folder =
      host::CleanPath(host::JoinPath(host::FolderOf(host::AbsolutePath(std::string(programPath))), PARCELWRIGHT_DATA_FROM_BIN));
  return host::IsFolder(folder) ? host::WithTrailingSeparator(folder) : std::string();
}

std::string UserStateFolder() {
  const std::string root = host::UserStateRoot();
  return root.empty() ? std::string() : host::WithTrailingSeparator(host::JoinPath(root, kProgramFolderName));
}
