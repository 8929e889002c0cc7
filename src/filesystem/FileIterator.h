#pragma once

#include <cstdint>

#include "filesystem/ArchiveFormat.h"

class Archive;

// A file entry of an open archive; a plain value, valid while the archive lives.
class FileIterator {
 public:
  FileIterator() = default;
  FileIterator(const FileEntry* entry, const Archive* archive) : m_pFileEntry(entry), m_pArchive(archive) {}

  // Name and extension, from the string database.
  const char* GetName() const;
  uint32_t GetFileSize() const;
  uint32_t GetRawFileSize() const;
  uint8_t GetCompressionType() const;
  // Index over all files of the archive.
  uint32_t GetIndex() const;
  const FileEntry& GetEntry() const;

  FileIterator& operator++() {
    ++m_pFileEntry;
    return *this;
  }
  bool operator==(const FileIterator& other) const { return m_pFileEntry == other.m_pFileEntry; }

 private:
  void AssertValid() const;

  const FileEntry* m_pFileEntry = nullptr;
  const Archive* m_pArchive = nullptr;
};
