#include "project/ProjectFileIO.h"

#include <utility>

#include "config/LuaConfig.h"
#include "filesystem/DiskFileStream.h"
#include "host/FileSystem.h"
#include "host/NewFile.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileReader.h"
#include "project/ProjectFileWriter.h"

namespace {

constexpr char kToolAlias[] = "Tool:";

// Runs the file from its current position and reads it into image.
bool LoadProjectStream(ArchiveMemImage& image, host::File& file) {
  DiskFileStream stream;
  stream.AttachHandle(&file, Mode_Read, false);
  LuaConfig config("");
  return config.DoStream(stream) && ProjectFileIO::LoadProject(image, config);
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
  host::NewFile file;
  if (!file.Create(path)) {
    dbWarning("Lua file (%s) could not be opened!", StreamName(path).c_str());
    dbWarning("Project -- '%s' not saved", path.c_str());
    return false;
  }
  bool written = false;
  {
    DiskFileStream stream;
    stream.AttachHandle(&file.Contents(), Mode_Write, false);
    LuaConfig config("");
    if (SaveProject(image, config)) {
      config.OpenWrite(stream);
      written = config.WriteAll(true);
      config.CloseWrite();
    }
  }
  // Even a complete write must read back to the same project before it may replace
  // the earlier one.
  ArchiveMemImage check;
  if (written && file.Contents().Seek(0) && LoadProjectStream(check, file.Contents()) && check == image) {
    // A new file gets the permissions of the one it replaces.
    const int permissions = exists ? host::PermissionsOf(path) : -1;
    if (permissions >= 0) file.Contents().SetPermissions(static_cast<unsigned>(permissions));
    if (file.Contents().Sync() && file.Commit()) return true;
  }
  file.Abandon();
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
