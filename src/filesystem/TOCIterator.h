#pragma once

#include <cstdint>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/FileIterator.h"
#include "filesystem/FolderIterator.h"

class Archive;

// A TOC entry of an open archive; a plain value, valid while the archive lives.
class TOCIterator {
 public:
  TOCIterator() = default;
  TOCIterator(const TOCEntry* entry, const Archive* archive) : m_pTOCEntry(entry), m_pArchive(archive) {}

  // The entry's 64-byte text fields, always terminated.
  const char* GetName() const;
  const char* GetAlias() const;
  // The TOC's folders, root first, and all its files.
  FolderIterator Folder_begin() const;
  FolderIterator Folder_end() const;
  FileIterator File_begin() const;
  FileIterator File_end() const;
  // Index over all TOCs of the archive.
  uint32_t GetIndex() const;

  TOCIterator& operator++() {
    ++m_pTOCEntry;
    return *this;
  }
  bool operator==(const TOCIterator& other) const { return m_pTOCEntry == other.m_pTOCEntry; }

 private:
  void AssertValid() const;

  const TOCEntry* m_pTOCEntry = nullptr;
  const Archive* m_pArchive = nullptr;
};
