#include "project/ProjectFileIO.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "config/LuaConfig.h"
#include "host/FileSystem.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileReader.h"
#include "project/ProjectFileWriter.h"

namespace {

constexpr char kToolAlias[] = "Tool:";

// A new file gets the permissions of the one it replaces.
void KeepPermissions(const std::string& from, const std::string& to) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(from, error);
  if (!error) std::filesystem::permissions(to, status.permissions(), error);
}

}  // namespace

bool ProjectFileIO::SaveProject(const ArchiveMemImage& image, LuaConfig& config) {
  return ProjectFileWriter(config).Write(image);
}

bool ProjectFileIO::LoadProject(ArchiveMemImage& image, LuaConfig& config) {
  dbAssert(image.GetTOCCount() == 0);
  return ProjectFileReader(config).Read(image);
}

std::string ProjectFileIO::StreamName(const std::string& path) { return kToolAlias + path; }

bool ProjectFileIO::SaveProjectFile(const ArchiveMemImage& image, const std::string& path) {
  const bool exists = host::PathExists(path);
  if (exists && (host::StatusOf(path) & host::FileStatus_Writable) == 0) {
    dbWarning("Lua file (%s) could not be opened!", StreamName(path).c_str());
    return false;
  }
  const std::string temp = host::TemporarySibling(path);
  bool written = false;
  {
    LuaConfig config("");
    if (SaveProject(image, config) && config.OpenWrite(StreamName(temp).c_str())) {
      written = config.WriteAll(true);
      config.CloseWrite();
    }
  }
  // Even a complete write must read back to the same project before it may replace
  // the earlier one.
  ArchiveMemImage check;
  if (written && LoadProjectFile(check, temp) && check == image) {
    if (exists) KeepPermissions(path, temp);
    if (host::RenameReplacing(temp, path)) return true;
  }
  host::RemoveFile(temp);
  dbWarning("Project -- '%s' not saved", path.c_str());
  return false;
}

bool ProjectFileIO::LoadProjectFile(ArchiveMemImage& image, const std::string& path, LoadError* error) {
  ArchiveMemImage loaded;
  LuaConfig config("");
  LoadError result = Load_Ok;
  if (!config.DoFile(StreamName(path).c_str())) result = Load_NotRun;
  else if (!LoadProject(loaded, config)) result = Load_NotProject;
  if (error) *error = result;
  if (result != Load_Ok) return false;
  image = std::move(loaded);
  return true;
}
