#pragma once

#include <cstddef>
#include <string>

class ArchiveMemImage;
class LuaConfig;

// The ".arciv" project file: a chunk that assigns the table "Archive" with the archive
// name and every TOC with its rules and folder tree. Files are reached through the
// alias "Tool", which must be registered over the disk.
class ProjectFileIO {
 public:
  // Buffers of the loader: texts and list keys up to one character less.
  static constexpr size_t kTextSize = 512;
  static constexpr size_t kKeySize = 256;
  // A folder path that fits kTextSize holds at most this many levels.
  static constexpr int kMaxFolderDepth = int(kTextSize - 1) / 2;

  // Builds "Archive" in config, whose current table is the globals table. False, with
  // a warning, when a text cannot be stored so that it loads back (longer than the
  // loader reads, a zero byte, or both line-end characters); config must then not be
  // written.
  static bool SaveProject(const ArchiveMemImage& image, LuaConfig& config);
  // Reads "Archive" from config, after its DoFile, into the empty image. False when the
  // layout is not that of a project file; image then keeps what was read so far.
  static bool LoadProject(ArchiveMemImage& image, LuaConfig& config);

  // The name under which a host path is opened: "Tool:" and the path.
  static std::string StreamName(const std::string& path);
  // Writes image to the host path: into an unnamed file beside it that must read back
  // to the same project, synced, then linked over it. On failure (logged as a warning)
  // an earlier file stays as it was; a file without the owner's write bit is not
  // replaced. problem, when given, receives the cause ("permission denied", "no space
  // left on the device", "a folder is in the way", ...).
  static bool SaveProjectFile(const ArchiveMemImage& image, const std::string& path, std::string* problem = nullptr);
  enum LoadError {
    Load_Ok,
    Load_NotRun,       // the file could not be read, or its text does not run
    Load_NotProject,   // it ran, but left no "Archive" table laid out as a project
  };
  // Runs the host path and reads it into image, replacing its content only on success;
  // error, when given, tells why it failed.
  static bool LoadProjectFile(ArchiveMemImage& image, const std::string& path, LoadError* error = nullptr);
  // Why the host path did not load, in the user's terms.
  static std::string LoadProblem(const std::string& path, LoadError error);
};
