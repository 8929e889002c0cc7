/*
 * Walks the configuration's tables from "Archive" down and fills the image on the way: the header,
 * then the TOCs, each with its rules and its recursive folder tree. Lookups go by name in the
 * current table, so a Scope must be open around the reads that belong to it and closed before a
 * sibling table is looked up. Lists go through ForEachTable, which opens one Scope per entry. The
 * first false travels up to Read, while the Scopes on the way restore the current table.
 */
#include "project/ProjectFileReader.h"

#include <lua5.1/lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "config/LuaConfig.h"
#include "config/LuaConfigEntry.h"
#include "filesystem/ArchiveFormat.h"
#include "host/HostPath.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"

namespace {

// A key name that addresses a numeric key.
bool IsIndex(const std::string& name) { return !name.empty() && name.front() >= '0' && name.front() <= '9'; }

}  // namespace

ProjectFileReader::Scope::Scope(ProjectFileReader& reader, const char* name) : m_config(reader.m_config) {
  if (m_config.GetType(name) != LuaConfig::LT_Table) return;
  m_config.PushTable(name);
  // Kept apart from m_fresh: a table met before is pushed all the same and must be popped, though
  // the Scope tests false.
  m_entered = true;
  // Tables are told apart by address, not by name. m_seen is never cleared, so a second Read of
  // the same "Archive" with one reader fails.
  m_fresh = reader.m_seen.insert(lua_topointer(m_config.GetState(), -1)).second;
}

ProjectFileReader::Scope::~Scope() {
  if (m_entered) m_config.PopTable();
}

bool ProjectFileReader::Read(ArchiveMemImage& image) {
  Scope archive(*this, "Archive");
  if (!archive) return false;
  {
    Scope header(*this, "ArchiveHeader");
    std::string name;
    if (!header || !Name("ArchiveName", name)) return false;
    image.SetArchiveName(name);
  }
  Scope list(*this, "TOCList");
  return list && ForEachTable([&] { return TOC(image.AppendTOC()); });
}

bool ProjectFileReader::TOC(ProjectTOC& toc) {
  {
    Scope header(*this, "TOCHeader");
    if (!header || !Name("Name", toc.m_name) || !Name("Alias", toc.m_alias) || !Text("RootPath", toc.m_rootPath))
      return false;
    Scope storage(*this, "Storage");
    if (!storage || !ForEachTable([&] { return Rule(toc.m_storageRules.emplace_back()); })) return false;
  }
  Scope root(*this, "RootFolder");
  return root && Folder(toc.m_rootFolder, 0);
}

bool ProjectFileReader::Rule(StorageRule& rule) {
  return Name("Wildcard", rule.m_wildcard) && Int32("MinSize", rule.m_minSize) && Int32("MaxSize", rule.m_maxSize) &&
         Int32("Storage", rule.m_storage);
}

bool ProjectFileReader::File(ProjectFile& file) {
  int64_t size = 0;
  // Sizes pass as signed or unsigned 32-bit numbers: -1 is in range, and the cast below turns it
  // into 4294967295.
  if (!Text("File", file.m_name) || !Text("Path", file.m_path) || !Int32("Store", file.m_storage) ||
      !Integer("Size", std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max(), size))
    return false;
  if (file.m_storage < ProjectFile::kStorageByRules || file.m_storage >= kCompressionTypeCount)
    file.m_storage = ProjectFile::kStorageByRules;
  file.m_size = static_cast<uint32_t>(size);
  return true;
}

bool ProjectFileReader::Folder(ProjectFolder& folder, int depth) {
  {
    Scope info(*this, "FolderInfo");
    if (!info || !Text("folder", folder.m_name) || !Text("path", folder.m_fullpath)) return false;
  }
  {
    Scope files(*this, "Files");
    const bool read = files && ForEachTable([&] {
                        ProjectFile file;
                        if (!File(file)) return false;
                        folder.m_files.push_back(std::move(file));
                        return true;
                      });
    if (!read) return false;
  }
  Scope folders(*this, "Folders");
  return folders && ForEachTable([&] {
           // The root is depth 0 and the limit is (512 - 1) / 2 = 255, so a folder at depth 255
           // loads only if its Folders list holds no table. The test comes before emplace_back, so
           // a refused level adds no entry.
           return depth < ProjectFileIO::kMaxFolderDepth && Folder(folder.m_folders.emplace_back(), depth + 1);
         });
}

bool ProjectFileReader::ForEachTable(const std::function<bool()>& read) {
  std::vector<std::string> keys;
  char key[ProjectFileIO::kKeySize] = "";
  int type = LuaConfig::LT_Nil;
  size_t visited = 0;
  while (m_config.GetNextKey(key, sizeof key, &type)) {
    // Counts entries of every type, as EntryCount does; counting tables alone would refuse a list
    // that also holds a plain number.
    ++visited;
    if (type == LuaConfig::LT_Table) keys.emplace_back(key);
  }
  // GetNextKey passes over keys too long for the buffer and keys no name can address.
  if (visited != EntryCount()) return false;
  // The interpreter keeps index 0 apart from 1, 2 ..., so its traversal order is no
  // list order: indexes are read ascending, then any other keys as met.
  std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
    // Keys 10, x, 2 and 0 come out as 0, 2, 10, x. Two keys that are no indexes compare equal, and
    // the stable sort keeps their order.
    const bool aIndex = IsIndex(a), bIndex = IsIndex(b);
    if (aIndex != bIndex) return aIndex;
    return aIndex && LuaConfigEntry::KeyNumber(a) < LuaConfigEntry::KeyNumber(b);
  });
  for (const std::string& name : keys) {
    Scope entry(*this, name.c_str());
    if (!entry || !read()) return false;
  }
  return true;
}

size_t ProjectFileReader::EntryCount() {
  lua_State* L = m_config.GetState();
  // Room for the key and the value that lua_next pushes. The maximum returned on failure matches
  // no count of visited keys, so ForEachTable refuses the list.
  if (!lua_checkstack(L, 2)) return std::numeric_limits<size_t>::max();
  size_t count = 0;
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    lua_pop(L, 1);
    ++count;
  }
  return count;
}

bool ProjectFileReader::Text(const char* name, std::string& out) {
  char buffer[ProjectFileIO::kTextSize];
  if (!m_config.GetString(name, buffer, sizeof buffer)) return false;
  out = buffer;
  return true;
}

bool ProjectFileReader::Name(const char* name, std::string& out) {
  return Text(name, out) && !host::HasControlCharacter(out);
}

// Truncated toward zero; a value outside [min, max] is no value of the layout.
bool ProjectFileReader::Integer(const char* name, int64_t min, int64_t max, int64_t& out) {
  double value = 0;
  if (!m_config.GetNumber(name, value)) return false;
  const double whole = std::trunc(value);
  // Negated as a whole so that NaN, for which both comparisons are false, is refused too. The
  // check must precede the cast, which is undefined for a double that int64_t cannot hold.
  if (!(whole >= double(min) && whole <= double(max))) return false;
  out = static_cast<int64_t>(whole);
  return true;
}

bool ProjectFileReader::Int32(const char* name, int32_t& out) {
  int64_t value = 0;
  if (!Integer(name, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), value)) return false;
  out = static_cast<int32_t>(value);
  return true;
}
