#pragma once

#include <string>

#include "filesystem/FilePath.h"

// The plain disk as an alias source; its operations are also used directly.
class FilePathHDRaw : public FilePath::Source {
 public:
  ByteStreamPtr Open(const std::string& path, int mode) override { return OpenStream(path, mode); }
  FilePath::PathKind Kind(const std::string& path) override { return GetPathKind(path); }

  // Creates the missing folders of path when writing, then opens it; empty on failure.
  static ByteStreamPtr OpenStream(const std::string& path, int mode);
  static FilePath::PathKind GetPathKind(const std::string& path);
  // True for a readable file or folder, or a pattern matching a visible file.
  static bool Exists(const std::string& path);
  // Creates every missing folder above the file name; false when one cannot be made.
  static bool CreateFolders(const std::string& filename);
  // True when the file is gone afterwards (a missing file counts as deleted).
  static bool DeleteFile(const std::string& path);
  // Hands every entry of the folder matching the pattern's name part to list, spelled
  // as the file system spells it; the number listed, or -1 when nothing matches.
  static int ListFiles(const std::string& filespec, FilePath::FileListObj& list);
};
