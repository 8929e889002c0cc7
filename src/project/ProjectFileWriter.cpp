/*
 * Builds the nested tables depth first in the configuration: AddTable makes a table current, the
 * Set calls fill it and PopTable returns to the one around it, so each AddTable needs its
 * PopTable. A refused text does not stop the walk; it clears m_ok, which Write returns at the end.
 */
#include "project/ProjectFileWriter.h"

#include "config/LuaConfig.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "project/ArchiveMemImage.h"
#include "project/ProjectFileIO.h"

bool ProjectFileWriter::Write(const ArchiveMemImage& image) {
  m_config.AddTable("Archive");
  m_config.AddTable("ArchiveHeader");
  Name("ArchiveName", image.GetArchiveName());
  m_config.PopTable();
  List("TOCList", image.GetTOCCount(), [&](size_t i) { TOC(*image.GetTOC(i)); });
  m_config.PopTable();
  return m_ok;
}

void ProjectFileWriter::TOC(const ProjectTOC& toc) {
  m_config.AddTable("TOCHeader");
  Name("Name", toc.m_name);
  Name("Alias", toc.m_alias);
  Text("RootPath", toc.m_rootPath);
  List("Storage", toc.m_storageRules.size(), [&](size_t i) {
    const StorageRule& rule = toc.m_storageRules[i];
    Name("Wildcard", rule.m_wildcard);
    m_config.SetNumber("MinSize", rule.m_minSize);
    m_config.SetNumber("MaxSize", rule.m_maxSize);
    m_config.SetNumber("Storage", rule.m_storage);
  });
  m_config.PopTable();
  m_config.AddTable("RootFolder");
  Folder(toc.m_rootFolder, 0);
  m_config.PopTable();
}

void ProjectFileWriter::Folder(const ProjectFolder& folder, int depth) {
  m_config.AddTable("FolderInfo");
  Text("folder", folder.m_name);
  Text("path", folder.m_fullpath);
  m_config.PopTable();
  List("Files", folder.m_files.size(), [&](size_t i) {
    const ProjectFile& file = folder.m_files[i];
    Text("File", file.m_name);
    Text("Path", file.m_path);
    m_config.SetNumber("Store", file.m_storage);
    m_config.SetNumber("Size", file.m_size);
  });
  // A deeper tree would not load back; stopping here also keeps the table stack small.
  const bool tooDeep = depth == ProjectFileIO::kMaxFolderDepth && !folder.m_folders.empty();
  // With the limit at 255, a folder at depth 255 may hold files but no subfolders; its list is
  // then written empty.
  if (tooDeep) Fail("folder nested too deeply", folder.m_fullpath);
  List("Folders", tooDeep ? 0 : folder.m_folders.size(), [&](size_t i) { Folder(folder.m_folders[i], depth + 1); });
}

void ProjectFileWriter::List(const char* name, size_t count, const std::function<void(size_t)>& write) {
  // The table is added even for a count of 0, because the reader takes a missing list as a
  // failure.
  m_config.AddTable(name);
  for (size_t i = 0; i < count; ++i) {
    m_config.AddTable(std::to_string(i).c_str());
    write(i);
    m_config.PopTable();
  }
  m_config.PopTable();
}

void ProjectFileWriter::Text(const char* name, const std::string& value) {
  const bool fits = value.size() < ProjectFileIO::kTextSize;
  // A text of 511 characters fits, one of 512 does not. Either line-end character alone passes,
  // but a text with both, such as a CR LF pair, is refused.
  const bool storable = fits && value.find('\0') == std::string::npos &&
                        (value.find('\n') == std::string::npos || value.find('\r') == std::string::npos);
  if (!storable) Fail(fits ? "text cannot be stored" : "text too long", value);
  m_config.SetString(name, storable ? value.c_str() : "");
}

void ProjectFileWriter::Name(const char* name, const std::string& value) {
  if (host::HasControlCharacter(value)) Fail("control character in a name", value);
  Text(name, value);
}

void ProjectFileWriter::Fail(const char* what, const std::string& text) {
  // Only the first failure is logged, with its text cut to 80 characters. m_ok never returns to
  // true, so a later Write with the same writer would report failure too.
  if (m_ok) dbWarning("Project -- %s: '%.80s'", what, text.c_str());
  m_ok = false;
}
