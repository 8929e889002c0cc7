#pragma once

#include <cstdint>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/FileIterator.h"

class Archive;

// A folder entry of an open archive; a plain value, valid while the archive lives.
class FolderIterator {
 public:
  FolderIterator() = default;
  FolderIterator(const FolderEntry* entry, const Archive* archive) : m_pFolderEntry(entry), m_pArchive(archive) {}

  // Full path relative to the TOC's root with backslashes; empty for a root.
  const char* GetName() const;
  // The direct subfolders and the files directly in the folder.
  FolderIterator Folder_begin() const;
  FolderIterator Folder_end() const;
  FileIterator File_begin() const;
  FileIterator File_end() const;
  // Index over all folders of the archive.
  uint32_t GetIndex() const;

  FolderIterator& operator++() {
    ++m_pFolderEntry;
    return *this;
  }
  bool operator==(const FolderIterator& other) const { return m_pFolderEntry == other.m_pFolderEntry; }

 private:
  void AssertValid() const;

  const FolderEntry* m_pFolderEntry = nullptr;
  const Archive* m_pArchive = nullptr;
};
