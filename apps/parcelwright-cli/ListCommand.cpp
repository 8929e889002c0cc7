#include "ListCommand.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Console.h"
#include "ExitCode.h"
#include "filesystem/Archive.h"
#include "host/WideText.h"

namespace {

std::string ArchiveName(const Archive& archive) {
  const ArchiveHeader& header = archive.GetHeader();
  const std::u16string_view name(header.ArchiveName, ArchiveHeader::NameUnits);
  return host::ToNarrow(name.substr(0, name.find(u'\0')));
}

const char* StorageName(const FileIterator& file) {
  const char* text = CompressionTypeText(file.GetCompressionType());
  return text ? text : "?";
}

nlohmann::json FolderJson(const FolderIterator& folder) {
  nlohmann::json folders = nlohmann::json::array();
  for (FolderIterator sub = folder.Folder_begin(); sub != folder.Folder_end(); ++sub) folders.push_back(FolderJson(sub));
  nlohmann::json files = nlohmann::json::array();
  for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
    files.push_back({{"name", file.GetName()},
                     {"size", file.GetFileSize()},
                     {"stored", file.GetRawFileSize()},
                     {"storage", StorageName(file)}});
  }
  return {{"path", folder.GetName()}, {"folders", std::move(folders)}, {"files", std::move(files)}};
}

// One line of the text listing: a folder (no sizes) or a file.
struct Row {
  std::string label;
  bool isFile = false;
  uint32_t size = 0;
  uint32_t stored = 0;
  const char* storage = "";
};

// As the viewer shows a folder: its subfolders first, then its own files. A root
// folder's contents go directly under its TOC.
void FolderRows(const FolderIterator& folder, size_t depth, std::vector<Row>& rows) {
  for (FolderIterator sub = folder.Folder_begin(); sub != folder.Folder_end(); ++sub) {
    rows.push_back({std::string(depth * 2, ' ') + sub.GetName() + "\\"});
    FolderRows(sub, depth + 1, rows);
  }
  for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
    rows.push_back(
        {std::string(depth * 2, ' ') + file.GetName(), true, file.GetFileSize(), file.GetRawFileSize(), StorageName(file)});
  }
}

}  // namespace

ListCommand::ListCommand(CLI::App& parent)
    : ArchiveCommand(parent, "list", "Lists the TOCs, folders and files of an archive.") {
  m_app->add_flag("--json", m_json, "print the tree as JSON");
}

int ListCommand::Run(Console& console) {
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;

  if (m_json) {
    nlohmann::json tocs = nlohmann::json::array();
    for (TOCIterator toc = archive->TOC_begin(); toc != archive->TOC_end(); ++toc) {
      nlohmann::json entry = {{"name", toc.GetName()}, {"alias", toc.GetAlias()}};
      if (toc.Folder_begin() != toc.Folder_end()) entry["root"] = FolderJson(toc.Folder_begin());
      tocs.push_back(std::move(entry));
    }
    const nlohmann::json document = {{"archive", m_archivePath}, {"name", ArchiveName(*archive)}, {"tocs", tocs}};
    console.Result(document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    return Exit_Ok;
  }

  console.Result("Archive \"" + ArchiveName(*archive) + "\", " + std::to_string(archive->GetFileCount()) + " files");
  for (TOCIterator toc = archive->TOC_begin(); toc != archive->TOC_end(); ++toc) {
    std::vector<Row> rows;
    if (toc.Folder_begin() != toc.Folder_end()) FolderRows(toc.Folder_begin(), 1, rows);
    size_t width = 6;
    for (const Row& row : rows) width = std::max(width, row.label.size());
    console.Result("TOC " + std::string(toc.GetName()) + " (alias " + toc.GetAlias() + ")");
    if (!rows.empty()) console.Result("  name" + std::string(width - 6, ' ') + "        size      stored  storage");
    for (const Row& row : rows) {
      if (!row.isFile) {
        console.Result(row.label);
        continue;
      }
      char sizes[96];
      std::snprintf(sizes, sizeof sizes, "  %10u  %10u  %s", row.size, row.stored, row.storage);
      console.Result(row.label + std::string(width - row.label.size(), ' ') + sizes);
    }
  }
  return Exit_Ok;
}
