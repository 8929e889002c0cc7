#pragma once

#include <memory>
#include <string>

#include "host/HostPath.h"

#include "filesystem/ByteStream.h"
#include "filesystem/ByteStreamPtr.h"

// Resolves stream names of the form alias, colon, path ("Tool:/home/me/x.arciv")
// through a process-wide table of aliases, each with sources tried by priority.
// With no alias registered at all, names are plain disk paths.
class FilePath {
 public:
  static constexpr size_t MAXPATH = host::kMaxPath;

  enum PathKind : int {
    PK_Missing = 0,
    PK_File = 1,
    PK_Folder = 2,
  };

  // Turns the path part of a name into a stream, or tells what it names.
  class Source {
   public:
    virtual ~Source();
    // Empty when this source cannot open path.
    virtual ByteStreamPtr Open(const std::string& path, int mode) = 0;
    virtual PathKind Kind(const std::string& path) = 0;
  };

  // Receives the names of a folder scan.
  class FileListObj {
   public:
    virtual ~FileListObj();
    virtual void Add(const std::string& filename) = 0;
  };

  // Registers source under alias (stored upper-cased) with description id, unique
  // within the alias. Sources of higher priority are asked first; a new source goes
  // before existing ones of equal priority. A null source registers nothing.
  static bool AddAlias(const std::string& alias, const std::string& id, int priority, std::unique_ptr<Source> source);
  // Forgets every alias, for shutdown and tests.
  static void RemoveAllAliases();

  // Alias before the first colon (upper-cased; empty without colon) and the cleaned
  // path after it: both separators become the host's, runs of separators after the
  // path's root become one.
  static void SplitAlias(const std::string& inname, std::string& alias, std::string& path);
  // Empty on failure; mode is Mode_Read, Mode_Write or Mode_Both.
  static ByteStreamPtr OpenStream(const std::string& name, int mode);
  static PathKind GetPathKind(const std::string& streamName);
};
