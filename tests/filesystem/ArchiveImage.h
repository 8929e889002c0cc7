#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "filesystem/ArchiveFormat.h"

// Builds archive files byte by byte from the format's records, numbering folders
// and files as the format prescribes, so the reader can be tested on exact images,
// sound or deliberately damaged.
struct ImageFile {
  std::string path;  // relative to the TOC root, backslashes, lower case: "art\\grass.tga"
  std::string content;
  uint8_t ct = FCT_Store;
  uint32_t modificationTime = 0;
};

struct ImageTOC {
  std::string name;
  std::string alias;
  std::vector<ImageFile> files;  // in the order they are added: the data area's order
};

struct ArchiveImage {
  std::string bytes;
  ArchiveRoot root;
  std::vector<TOCEntry> tocs;
  std::vector<FolderEntry> folders;  // index order
  std::vector<FileEntry> files;      // index order
  std::string stringDB;

  static ArchiveImage Compose(const std::vector<ImageTOC>& tocs, std::u16string_view archiveName = u"Test Archive");

  // Re-encodes root and tables from the members above into bytes at their sound
  // places (the table sizes must not change), then
  // recomputes both hashes, so a test can damage one field and still pass the
  // header hash.
  void Reencode();
  // Recomputes both keyed hashes of an image after its bytes changed.
  static void Rehash(std::string& bytes);

  uint32_t DataHeaderSize() const { return ArchiveHeader::Decode(Data()).DataHeaderSize; }
  const uint8_t* Data() const { return reinterpret_cast<const uint8_t*>(bytes.data()); }
};

// The stored bytes of content as a zlib stream, fed in 16384-byte chunks.
std::string CompressForArchive(const std::string& content);
