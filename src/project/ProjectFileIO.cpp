/*
 * Saves and loads projects as Lua text. Saving writes to a host::NewFile, runs that text again
 * into a second image and compares the two, and only then commits it to the final path. Loading
 * runs the file in a fresh LuaConfig and hands the result to ProjectFileReader. Failures are
 * turned into short causes for the user, drawn from errno or from a check of the path.
 */
#include "project/ProjectFileIO.h"

#include <cerrno>
#include <utility>

#include "config/LuaConfig.h"
#include "filesystem/DiskFileStream.h"
#include "host/FileSystem.h"
#include "host/NewFile.h"
#include "platform/Diag.h"
#include "platform/PathProblem.h"
#include "platform/WarningsLog.h"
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
  // Both callers here pass a newly made image.
  dbAssert(image.GetTOCCount() == 0);
  return ProjectFileReader(config).Read(image);
}

std::string ProjectFileIO::StreamName(const std::string& path) { return kToolAlias + path; }

bool ProjectFileIO::SaveProjectFile(const ArchiveMemImage& image, const std::string& path, std::string* problem) {
  const auto fail = [&](std::string cause, bool unwritable = true) {
    if (unwritable) dbWarning("Lua file (%s) could not be opened!", StreamName(path).c_str());
    dbWarning("Project -- '%s' not saved", path.c_str());
    if (problem != nullptr) *problem = std::move(cause);
    return false;
  };
  if (host::IsFolder(path)) return fail("a folder is in the way");
  const bool exists = host::PathExists(path);
  if (exists && (host::StatusOf(path) & host::FileStatus_Writable) == 0) return fail("the file is read-only");
  host::NewFile file;
  if (!file.Create(path)) {
    // Saved at once, because WriteProblem may make calls that overwrite errno.
    const int error = errno;
    const std::string cause = WriteProblem(path);
    return fail(cause.empty() ? ErrnoProblem(error) : cause);
  }
  bool stored = false;
  bool written = false;
  int writeError = 0;
  {
    // The stream and the config end with this block, before the same file is rewound and read back
    // below.
    DiskFileStream stream;
    stream.AttachHandle(&file.Contents(), Mode_Write, false);
    LuaConfig config("");
    stored = SaveProject(image, config);
    if (stored) {
      // Cleared so that a value found afterwards comes from this write and not from an earlier
      // call; if it is still 0, a general text is used.
      errno = 0;
      config.OpenWrite(stream);
      written = config.WriteAll(true);
      config.CloseWrite();
      writeError = errno;
    }
  }
  // Passing false leaves out the "could not be opened" warning, since the file did open and the
  // content was the obstacle.
  if (!stored) return fail("a name or path in it cannot be stored in a project file", false);
  if (!written) return fail(writeError != 0 ? ErrnoProblem(writeError) : "it could not be written");
  // Even a complete write must read back to the same project before it may replace
  // the earlier one.
  ArchiveMemImage check;
  if (!file.Contents().Seek(0) || !LoadProjectStream(check, file.Contents()) || !(check == image)) {
    return fail("it did not read back as written");
  }
  // A new file gets the permissions of the one it replaces.
  const int permissions = exists ? host::PermissionsOf(path) : -1;
  if (permissions >= 0) file.Contents().SetPermissions(static_cast<unsigned>(permissions));
  errno = 0;
  // Sync comes before Commit, so the content is flushed before the new file takes the place of the
  // old one.
  if (file.Contents().Sync() && file.Commit()) return true;
  // errno is read before Abandon, whose own calls could change it.
  const int error = errno;
  file.Abandon();
  return fail(error != 0 ? ErrnoProblem(error) : "it could not be put in place");
}

bool ProjectFileIO::LoadProjectFile(ArchiveMemImage& image, const std::string& path, LoadError* error) {
  // Reading goes into a separate image, so a failed load leaves the caller's image as it was.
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

std::string ProjectFileIO::LoadProblem(const std::string& path, LoadError error) {
  // A file that cannot be read is explained first; only a readable one is blamed for its content.
  if (std::string problem = ReadProblem(path); !problem.empty()) return problem;
  const std::string log = LogFilePath();
  const std::string details = log.empty() ? std::string() : " (details in " + log + ")";
  if (error == Load_NotRun) return "not a project file: its text does not run" + details;
  return "not a project file: it does not set a complete \"Archive\" table" + details;
}
