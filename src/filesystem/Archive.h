#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/ArchiveOpenError.h"
#include "filesystem/ByteStreamPtr.h"
#include "filesystem/FileIterator.h"
#include "filesystem/FolderIterator.h"
#include "filesystem/TOCIterator.h"

namespace host {
class File;
}

class Archive;

// Opens and validates an archive; null when the file is missing, unreadable or not
// a sound archive, and then error (when given) tells why. Nothing is reported here.
std::unique_ptr<Archive> OpenArchive(const std::string& fileName, ArchiveOpenError* error = nullptr);

// An open ".big" archive: its data header stays in memory, files are read through
// streams, each with its own handle from the archive's pool. Every stream must be
// deleted before the archive.
class Archive {
 public:
  ~Archive();
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  const std::string& GetFileName() const;
  const ArchiveHeader& GetHeader() const;

  TOCIterator TOC_begin() const;
  TOCIterator TOC_end() const;
  FolderIterator Folder_begin() const;
  FolderIterator Folder_end() const;
  FileIterator File_begin() const;
  FileIterator File_end() const;
  // The index equal to the count gives the end iterator.
  FolderIterator FolderAt(uint32_t index) const;
  FileIterator FileAt(uint32_t index) const;
  uint32_t GetFileCount() const;
  // Text in the string database at offset.
  const char* GetString(uint32_t offset) const;

  // The file's uncompressed contents in Mode_Read; null when the archive file can no
  // longer be opened or a buffer-compressed file does not inflate to its length.
  ByteStreamPtr OpenStream(const FileIterator& file);

  // The FileDataHeader in front of the file's data (its CRC and modification time);
  // false when it cannot be read.
  bool ReadFileDataHeader(const FileIterator& file, FileDataHeader& out);

  // Whole-file hash, then every file's CRC; the first mismatching file is reported
  // as "File CRC mismatch '%s'" under "ARCH". The two passes run side by side.
  bool TestArchive();
  // The whole-file hash alone.
  bool FileHashMatches();

  // Null when the archive file can no longer be opened.
  host::File* GetFileHandle();
  void ReleaseFileHandle(host::File* fHandle);

 private:
  friend std::unique_ptr<Archive> OpenArchive(const std::string& fileName, ArchiveOpenError* error);

  Archive();
  ArchiveOpenError Open(const std::string& fileName);

  struct Impl;
  std::unique_ptr<Impl> m_pimpl;
};
