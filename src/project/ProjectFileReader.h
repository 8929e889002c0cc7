#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_set>

class ArchiveMemImage;
class LuaConfig;
struct ProjectFile;
struct ProjectFolder;
struct ProjectTOC;
struct StorageRule;

// Reads the "Archive" table of a project file from a configuration. Every table is
// entered only after its type is checked, so no malformed file reaches the
// configuration's fatal exits.
class ProjectFileReader {
 public:
  explicit ProjectFileReader(LuaConfig& config) : m_config(config) {}

  // False at the first entry missing or not of the layout; image keeps what was read.
  bool Read(ArchiveMemImage& image);

 private:
  // The named table of the current table as current table for its lifetime. A project
  // file holds every table once: a table met again (shared or within itself) counts as
  // missing, so a small file cannot make the reader loop or multiply its work.
  class Scope {
   public:
    Scope(ProjectFileReader& reader, const char* name);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    explicit operator bool() const { return m_entered && m_fresh; }

   private:
    LuaConfig& m_config;
    bool m_entered = false;
    bool m_fresh = false;
  };

  bool TOC(ProjectTOC& toc);
  bool Rule(StorageRule& rule);
  bool File(ProjectFile& file);
  bool Folder(ProjectFolder& folder, int depth);
  // Reads every table entry of the current table with read, indexes in ascending order;
  // entries of other types are skipped.
  bool ForEachTable(const std::function<bool()>& read);
  size_t EntryCount();
  bool Text(const char* name, std::string& out);
  // A text that names something (the archive, a TOC): without control characters, which
  // would reach the screen and the archive. Disk paths and names are what the disk holds.
  bool Name(const char* name, std::string& out);
  bool Integer(const char* name, int64_t min, int64_t max, int64_t& out);
  bool Int32(const char* name, int32_t& out);

  LuaConfig& m_config;
  std::unordered_set<const void*> m_seen;
};
