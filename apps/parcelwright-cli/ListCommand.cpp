/*
 * Prints the contents of an archive in one of two shapes. The JSON shape goes through the files
 * TOC by TOC and reads each data header for the CRC and time, so a single unreadable header fails
 * the whole listing. The text shape first gathers a TOC's tree into rows, because the width of the
 * name column depends on the longest label, and only then prints them. It reads no data headers.
 */
#include "ListCommand.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Console.h"
#include "ExitCode.h"
#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"
#include "host/WideText.h"
#include "platform/CountText.h"

namespace {

std::string ArchiveName(const Archive& archive) {
  const ArchiveHeader& header = archive.GetHeader();
  // The name sits in a field of fixed size and ends at the first null. A name that fills the field
  // has none; find then gives npos and substr takes all of it.
  const std::u16string_view name(header.ArchiveName, ArchiveHeader::NameUnits);
  return host::ToNarrow(name.substr(0, name.find(u'\0')));
}

const char* StorageName(const FileIterator& file) {
  const char* text = CompressionTypeText(file.GetCompressionType());
  // The listing prints this with %s, so a type without a text must not come out as a null pointer.
  return text ? text : "?";
}

// "2023-11-14T22:13:20Z"
std::string IsoTime(uint32_t seconds) {
  using namespace std::chrono;
  // day is midnight of the date, and what remains is the time of day: 1700000000 splits into
  // 2023-11-14 and 80000 seconds, which is 22:13:20.
  const sys_seconds time{std::chrono::seconds(seconds)};
  const sys_days day = floor<days>(time);
  const year_month_day date(day);
  const hh_mm_ss<std::chrono::seconds> clock(time - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                int(clock.seconds().count()));
  return text;
}

// Every file in the order of the archive's file table, with its full name, its TOC
// and what its data header records; null when a data header cannot be read.
nlohmann::ordered_json FilesJson(Archive& archive) {
  // Full paths come from the folder walk, while the output goes by TOC, so the paths are collected
  // first and looked up by file index. A file that no folder holds would keep an empty name.
  std::vector<std::string> pathOf(archive.GetFileCount());
  for (FolderIterator folder = archive.Folder_begin(); folder != archive.Folder_end(); ++folder) {
    for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file)
      pathOf[file.GetIndex()] = ArchiveExtraction::RelativePath(folder, file);
  }
  nlohmann::ordered_json files = nlohmann::ordered_json::array();
  for (TOCIterator toc = archive.TOC_begin(); toc != archive.TOC_end(); ++toc) {
    for (FileIterator file = toc.File_begin(); file != toc.File_end(); ++file) {
      FileDataHeader header;
      // nullptr becomes a JSON null, which Run tells apart from an empty array: an archive without
      // files is no error.
      if (!archive.ReadFileDataHeader(file, header)) return nullptr;
      char crc[16];
      // Padded to eight digits, so 0x1a2b is written as 00001a2b.
      std::snprintf(crc, sizeof crc, "%08x", header.CRC);
      files.push_back({{"name", pathOf[file.GetIndex()]},
                       {"toc", toc.GetName()},
                       {"size", file.GetFileSize()},
                       {"stored", file.GetRawFileSize()},
                       {"storage", StorageName(file)},
                       {"crc", crc},
                       {"modified", IsoTime(header.ModificationTime)}});
    }
  }
  return files;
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
    // Two spaces for each level; the folder's row comes before the rows of its contents, which go
    // one level deeper.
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
  m_app->add_flag("--json", m_json, "print every file as JSON, with its full name, TOC, sizes, storage, CRC and time");
}

int ListCommand::Run(Console& console) {
  const std::unique_ptr<Archive> archive = Open(console);
  if (!archive) return Exit_Failed;

  if (m_json) {
    nlohmann::ordered_json tocs = nlohmann::ordered_json::array();
    for (TOCIterator toc = archive->TOC_begin(); toc != archive->TOC_end(); ++toc)
      tocs.push_back({{"name", toc.GetName()}, {"alias", toc.GetAlias()}});
    nlohmann::ordered_json files = FilesJson(*archive);
    if (files.is_null()) {
      console.Error(m_archivePath + ": cannot read the archive's file data headers (the file is damaged)");
      return Exit_Failed;
    }
    const nlohmann::ordered_json document = {
        {"archive", m_archivePath}, {"name", ArchiveName(*archive)}, {"tocs", tocs}, {"files", std::move(files)}};
    // In ASCII: JSON's own escapes show every control character, and the console's are
    // not needed.
    console.Result(document.dump(2, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
    return Exit_Ok;
  }

  console.Result("Archive \"" + ArchiveName(*archive) + "\", " + CountText(archive->GetFileCount(), "file"));
  for (TOCIterator toc = archive->TOC_begin(); toc != archive->TOC_end(); ++toc) {
    std::vector<Row> rows;
    // The first folder is taken as the TOC's root and gets no row of its own. Its contents start
    // at depth 1, two spaces in, under the "name" heading. A TOC without folders has no rows and
    // prints only its title.
    if (toc.Folder_begin() != toc.Folder_end()) FolderRows(toc.Folder_begin(), 1, rows);
    // Six is the length of "  name" in the heading. As the least width it keeps the unsigned width
    // - 6 below from wrapping when all labels are shorter.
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
      // Ten columns hold the largest uint32_t, 4294967295, and with the two spaces before them
      // each number ends under its heading.
      std::snprintf(sizes, sizeof sizes, "  %10u  %10u  %s", row.size, row.stored, row.storage);
      console.Result(row.label + std::string(width - row.label.size(), ' ') + sizes);
    }
  }
  return Exit_Ok;
}
