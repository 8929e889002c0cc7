#pragma once

#include <cstdint>
#include <vector>

#include "filesystem/ArchiveFormat.h"

// The decoded data header of an archive: root, tables and string database.
struct ArchiveTables {
  ArchiveRoot root;
  std::vector<TOCEntry> tocs;
  std::vector<FolderEntry> folders;
  std::vector<FileEntry> files;
  const uint8_t* stringDB = nullptr;  // inside the data header passed to Decode
  uint32_t stringDBSize = 0;

  // Decodes a data header of size bytes and checks everything the reader relies on:
  // table layout, TOC ranges in order, every folder and file claimed by exactly one
  // parent of its own TOC, names terminated inside the string database, safe as
  // relative paths, free of control characters (TOC names and aliases too) and unique
  // within their folder without regard to case, valid
  // storage types, and every file's data with its FileDataHeader inside the data area
  // of a file of fileSize bytes (which starts at dataOffset), sharing no byte with
  // another file's. False for anything else.
  bool Decode(const uint8_t* dataHeader, uint32_t size, uint32_t dataOffset, uint64_t fileSize);
};
