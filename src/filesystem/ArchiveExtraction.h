#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>

#include "filesystem/ArchiveFileReader.h"

#include "filesystem/FileIterator.h"
#include "filesystem/FolderIterator.h"
#include "filesystem/TOCIterator.h"

class Archive;

// Writes every file of an archive below a destination folder, at most one file per
// step: TOC by TOC, folder by folder, and within a folder in index order. The TOCs'
// names and aliases take no part, so every TOC lands in the same tree. A name that
// would lead outside the destination folder is refused. Each file is checked against
// its CRC as it is written and gets its recorded modification time; a damaged file
// is reported and left in place for inspection, and the other files still follow.
class ArchiveExtraction {
 public:
  enum StepResult {
    Step_Extracted,  // one file was written
    Step_Damaged,    // one file was written, but it does not match its CRC; GetErrorText names it
    Step_Moved,      // moved on to an empty folder; nothing written
    Step_Finished,   // every file has been written
    Step_Failed,     // a file could not be written; GetErrorText tells why
  };

  // destinationFolder is a host path; the archive must outlive the extraction.
  ArchiveExtraction(Archive& archive, std::string destinationFolder);

  StepResult Step();

  uint32_t GetExtractedCount() const { return m_extractedCount; }
  // Files written that do not match their CRC.
  uint32_t GetDamagedCount() const { return m_damagedCount; }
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
  bool Fail(std::string text);
  // Creates the destination's folder once per extraction.
  bool MakeFolderFor(const std::string& destination);

  Archive& m_archive;
  std::string m_destinationFolder;
  TOCIterator m_toc;
  FolderIterator m_folder;
  FileIterator m_file;
  bool m_finished = false;
  uint32_t m_extractedCount = 0;
  uint32_t m_damagedCount = 0;
  ArchiveFileReader m_reader;
  std::unordered_set<std::string> m_madeFolders;
  std::string m_lastFileName;
  std::string m_errorText;
};
