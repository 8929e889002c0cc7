#pragma once

#include <cstddef>
#include <functional>
#include <string>

class ArchiveMemImage;
class LuaConfig;
struct ProjectFolder;
struct ProjectTOC;

// Fills the "Archive" table of a project file into a configuration. Keys go in in one
// fixed order: the interpreter's traversal order, and so the written text, depends only
// on the order of insertion.
class ProjectFileWriter {
 public:
  explicit ProjectFileWriter(LuaConfig& config) : m_config(config) {}

  // False, with a warning, when some text could not be stored so that it loads back.
  bool Write(const ArchiveMemImage& image);

 private:
  void TOC(const ProjectTOC& toc);
  void Folder(const ProjectFolder& folder, int depth);
  // A list of count records under keys 0, 1, 2 ..., each filled by write.
  void List(const char* name, size_t count, const std::function<void(size_t)>& write);
  void Text(const char* name, const std::string& value);
  // A name (of the archive, a TOC, a rule's files): the reader refuses control characters in it.
  void Name(const char* name, const std::string& value);
  void Fail(const char* what, const std::string& text);

  LuaConfig& m_config;
  bool m_ok = true;
};
