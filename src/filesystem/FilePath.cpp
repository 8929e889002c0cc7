/*
 * Finds the stream or path kind behind a name by way of aliases. SplitAlias cuts the name at its
 * first colon, the alias selects a list of sources, and these are asked from the highest priority
 * down until one answers. While no alias is registered, names go directly to the disk. The table
 * is shared by all calls without a lock, so changing aliases must not overlap with lookups on
 * other threads.
 */
#include "filesystem/FilePath.h"

#include <map>
#include <string_view>
#include <vector>

#include "filesystem/DiskFileStream.h"
#include "filesystem/FilePathHDRaw.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "host/PathRoot.h"
#include "platform/CommandLineOptions.h"
#include "platform/Diag.h"

namespace {

struct SourceEntry {
  std::string id;
  int priority;
  std::unique_ptr<FilePath::Source> source;
};

// Alias (upper case) to its sources in decreasing priority.
using AliasTable = std::map<std::string, std::vector<SourceEntry>>;

AliasTable& Table() {
  // Built on first use, so aliases can be added even during static initialisation.
  static AliasTable table;
  return table;
}

// The result points into the table and is valid until the aliases are removed. A name without a
// colon yields an empty alias, which AddAlias never admits, so it fails here once any alias
// exists.
const std::vector<SourceEntry>* FindSources(const std::string& name, std::string& path) {
  std::string alias;
  FilePath::SplitAlias(name, alias, path);
  const auto found = Table().find(alias);
  if (found != Table().end()) return &found->second;
  DiagPrint("FILESYSTEM -- filepath failure, missing alias '%s'", name.c_str());
  return nullptr;
}

bool SuitsMode(unsigned status, int mode) {
  // A status of 0 passes for Mode_Write alone, so Mode_Both needs an existing, writable file on
  // this route.
  if (status == 0) return mode == Mode_Write;
  return mode == Mode_Read || (status & host::FileStatus_Writable) != 0;
}

// Without any alias, a name is a disk path, relative to the working folder when one is given.
ByteStreamPtr OpenRaw(const std::string& name, int mode) {
  std::string resolved = host::ToHostSeparators(name);
  // The option is looked up for relative names only; an absolute path is used as it stands.
  if (std::string wkdir; !host::IsAbsolutePath(resolved) && GetOptionValue("wkdir", wkdir)) {
    resolved = host::JoinPath(wkdir, resolved);
  }
  if (!SuitsMode(host::StatusOf(resolved), mode)) {
    dbWarning("Could not find file [%s]", resolved.c_str());
    return {};
  }
  ByteStreamPtr stream(CreateDiskFileStream(resolved, mode));
  if (!stream) {
    dbWarning("Could not open file [%s]", resolved.c_str());
    return {};
  }
  // Opening named the stream after the resolved path; callers get back the name they asked for.
  stream->SetStreamName(name);
  return stream;
}

}  // namespace

FilePath::Source::~Source() = default;

FilePath::FileListObj::~FileListObj() = default;

bool FilePath::AddAlias(const std::string& alias, const std::string& id, int priority, std::unique_ptr<Source> source) {
  dbAssert(!id.empty());
  dbAssert(priority >= 0);
  // A colon inside an alias could never match, because SplitAlias stops at the first one. The
  // minimum of two characters keeps a drive such as C: from becoming an alias.
  if (alias.length() < 2 || alias.find(':') != std::string::npos) dbBreak();
  // Must come before the table is touched: the lookup below creates the alias, and even an empty
  // list would end direct disk access in OpenStream.
  if (!source) return false;
  std::vector<SourceEntry>& entries = Table()[host::ToUpperAscii(alias)];
  for (const SourceEntry& entry : entries) {
    if (host::EqualsNoCase(entry.id, id)) dbBreak();
  }
  // Stops at the first entry of equal or lower priority, so among equals the newest is asked
  // first: adding a 3 to 5, 3 gives 5, new 3, old 3.
  auto at = entries.begin();
  while (at != entries.end() && at->priority > priority) ++at;
  entries.insert(at, SourceEntry{id, priority, std::move(source)});
  return true;
}

void FilePath::RemoveAllAliases() { Table().clear(); }

void FilePath::SplitAlias(const std::string& inname, std::string& alias, std::string& path) {
  dbAssert(inname.length() <= FilePath::MAXPATH);
  const size_t colon = inname.find(':');
  alias = colon == std::string::npos ? std::string() : host::ToUpperAscii(inname.substr(0, colon));
  const std::string_view rest = std::string_view(inname).substr(colon == std::string::npos ? 0 : colon + 1);
  // The root stays whole, so that a share's two leading separators are kept.
  const size_t root = host::RootLength(rest);
  path = host::ToHostSeparators(rest.substr(0, root));
  for (const char c : rest.substr(root)) {
    if (!host::IsSeparator(c)) {
      path.push_back(c);
    } else if (path.empty() || path.back() != host::kSeparator) {
      // Reached only when the path does not already end in a separator, so "a//b" keeps one, and a
      // root's own trailing separator is not doubled.
      path.push_back(host::kSeparator);
    }
  }
}

ByteStreamPtr FilePath::OpenStream(const std::string& name, int mode) {
  dbAssert(mode == Mode_Read || mode == Mode_Write || mode == Mode_Both);
  if (name.empty()) return {};
  if (name.length() > MAXPATH) {
    dbWarning("Could not open file [%s]", name.c_str());
    return {};
  }
  if (Table().empty()) return OpenRaw(name, mode);
  std::string path;
  const std::vector<SourceEntry>* sources = FindSources(name, path);
  if (sources == nullptr) return {};
  for (const SourceEntry& entry : *sources) {
    // An empty result passes the request on, so a file absent from one source can still come from
    // a lower one.
    if (ByteStreamPtr stream = entry.source->Open(path, mode)) {
      stream->SetStreamName(name);
      return stream;
    }
  }
  return {};
}

FilePath::PathKind FilePath::GetPathKind(const std::string& streamName) {
  dbAssert(!streamName.empty());
  if (streamName.length() > MAXPATH) return PK_Missing;
  if (Table().empty()) return FilePathHDRaw::GetPathKind(streamName);
  std::string path;
  const std::vector<SourceEntry>* sources = FindSources(streamName, path);
  if (sources == nullptr) return PK_Missing;
  for (const SourceEntry& entry : *sources) {
    // The first source that knows the path decides, so a folder there hides a file of the same
    // name further down.
    if (const PathKind kind = entry.source->Kind(path); kind != PK_Missing) return kind;
  }
  return PK_Missing;
}
