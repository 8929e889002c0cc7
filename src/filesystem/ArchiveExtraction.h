#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filesystem/ArchiveFileReader.h"
#include "filesystem/FileIterator.h"
#include "filesystem/FolderIterator.h"
#include "filesystem/TOCIterator.h"
#include "host/DestinationFolder.h"

class Archive;

// Writes every file of an archive below a destination folder, at most one file per
// step: TOC by TOC, folder by folder, and within a folder in index order. Every TOC
// lands in the same tree unless each is given a folder of its own. A name that
// would lead outside the destination folder is refused, and so is one whose folder on
// disk is a link or anything else but a folder: below the destination folder no link
// is followed. Each file is written beside its name and takes its place only when
// complete, so a failed file leaves what was there before, and a link or FIFO at the
// name is replaced rather than written through.
//
// Each file is checked against its CRC as it is written and gets its recorded
// modification time; a damaged file is reported and left in place for inspection,
// and the other files still follow.
class ArchiveExtraction {
 public:
  enum StepResult {
    Step_Extracted,  // one file was written
    Step_Damaged,    // one file was written, but it does not match its CRC; GetErrorText names it
    Step_Moved,      // moved on to an empty folder, or past a file not selected; nothing written
    Step_Finished,   // every file has been handled
    Step_Failed,     // a file could not be written (GetErrorText tells why); the
                     // next step goes on with the next file, unless the destination
                     // folder itself could not be opened
  };

  // destinationFolder is a host path; the archive must outlive the extraction.
  ArchiveExtraction(Archive& archive, std::string destinationFolder);

  // Decides, by its path in the archive, whether a file is extracted; without one,
  // every file is.
  using Selection = std::function<bool(const std::string& relativePath)>;
  void SetSelection(Selection selection) { m_selection = std::move(selection); }
  // Writes the files of the TOC with index i below the folder folders[i], one name
  // inside the destination folder, instead of into the tree all TOCs share.
  void SetTOCFolders(std::vector<std::string> folders) { m_tocFolders = std::move(folders); }

  StepResult Step();

  // Files written, damaged ones included.
  uint32_t GetExtractedCount() const { return m_extractedCount; }
  // Files written that do not match their CRC.
  uint32_t GetDamagedCount() const { return m_damagedCount; }
  uint32_t GetFailedCount() const { return m_failedCount; }
  uint32_t GetTotalCount() const;
  // Name (without folder) of the file the last step handled.
  const std::string& GetLastFileName() const { return m_lastFileName; }
  const std::string& GetErrorText() const { return m_errorText; }

  // The file's path in the archive: folder name, a backslash when that is not
  // empty, and the file name.
  static std::string RelativePath(const FolderIterator& folder, const FileIterator& file);
  // The host path the relative path is written to, or empty when it would not lie
  // inside the destination folder.
  std::string DestinationPath(const std::string& relativePath) const;

 private:
  StepResult ExtractOneFile(const FolderIterator& folder, const FileIterator& file);
  // Where a file's path in the archive is written, relative to the destination folder.
  std::string PlacedPath(const std::string& relativePath) const;
  StepResult Fail(std::string text);

  Archive& m_archive;
  std::string m_destinationFolder;
  Selection m_selection;
  std::vector<std::string> m_tocFolders;
  host::DestinationFolder m_destination;  // opened with the first file
  ArchiveFileReader m_reader;
  TOCIterator m_toc;
  FolderIterator m_folder;
  FileIterator m_file;
  bool m_finished = false;
  uint32_t m_extractedCount = 0;
  uint32_t m_damagedCount = 0;
  uint32_t m_failedCount = 0;
  std::string m_lastFileName;
  std::string m_errorText;
};
