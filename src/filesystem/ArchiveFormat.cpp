/*
 * Converts the archive's records between structs and packed little-endian bytes, and lays out and
 * searches the tables behind them. Each Encode walks a pointer through the output with the Put
 * helpers, and its Decode takes the same fields in the same order with the Get helpers, so a field
 * added or moved in one has to follow in the other. These functions are given no buffer length:
 * the caller must supply room, or input, for the whole record.
 */
#include "filesystem/ArchiveFormat.h"

#include <algorithm>
#include <cstring>

namespace {

// Explicit little-endian byte order, independent of the host.
void Put16(uint8_t*& p, uint16_t v) {
  // 0x1234 goes out as 34 12. p is a reference, so the next Put call continues behind these bytes.
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p += 2;
}

void Put32(uint8_t*& p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
  p += 4;
}

void PutBytes(uint8_t*& p, const void* src, size_t size) {
  std::memcpy(p, src, size);
  p += size;
}

uint16_t Get16(const uint8_t*& p) {
  uint16_t v = uint16_t(p[0] | (p[1] << 8));
  p += 2;
  return v;
}

uint32_t Get32(const uint8_t*& p) {
  // Widened before shifting: as a plain int, a top byte of 0x80 or more would be shifted into the
  // sign bit.
  uint32_t v = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
  p += 4;
  return v;
}

void GetBytes(const uint8_t*& p, void* dst, size_t size) {
  std::memcpy(dst, p, size);
  p += size;
}

// Copies at most capacity - 1 characters and zero-fills the rest.
void CopyText(char* field, size_t capacity, std::string_view text) {
  // With a capacity of 8, "abcdefghij" becomes "abcdefg" and a zero. The capacity must be at least
  // 1, or capacity - 1 wraps.
  std::memset(field, 0, capacity);
  std::memcpy(field, text.data(), std::min(text.size(), capacity - 1));
}

}  // namespace

const char* CompressionTypeText(uint8_t ct) {
  switch (ct) {
    case FCT_Store:
      return "Store";
    case FCT_StreamCompress:
      return "Compress Stream";
    case FCT_BufferCompress:
      return "Compress Buffer";
    default:
      // An unknown type has no text, so callers must be ready for null.
      return nullptr;
  }
}

ArchiveHeader ArchiveHeader::Make(std::u16string_view name) {
  ArchiveHeader h;
  std::memcpy(h.Magic, kArchiveMagic, kArchiveMagicSize);
  h.Version = kArchiveVersion;
  // Stops one unit short of the array, so a long name does not touch the last unit. The hashes,
  // DataHeaderSize and DataOffset are left for the caller to fill in before Encode.
  std::copy_n(name.begin(), std::min(name.size(), NameUnits - 1), h.ArchiveName);
  return h;
}

void ArchiveHeader::Encode(uint8_t* out) const {
  uint8_t* p = out;
  PutBytes(p, Magic, kArchiveMagicSize);
  Put32(p, Version);
  PutBytes(p, FileHash, sizeof(FileHash));
  for (char16_t unit : ArchiveName) Put16(p, uint16_t(unit));
  PutBytes(p, HeaderHash, sizeof(HeaderHash));
  Put32(p, DataHeaderSize);
  Put32(p, DataOffset);
}

ArchiveHeader ArchiveHeader::Decode(const uint8_t* in) {
  ArchiveHeader h;
  const uint8_t* p = in;
  // Copied without comparison; whether magic and version fit is for the caller to decide.
  GetBytes(p, h.Magic, kArchiveMagicSize);
  h.Version = Get32(p);
  GetBytes(p, h.FileHash, sizeof(h.FileHash));
  for (char16_t& unit : h.ArchiveName) unit = char16_t(Get16(p));
  GetBytes(p, h.HeaderHash, sizeof(h.HeaderHash));
  h.DataHeaderSize = Get32(p);
  h.DataOffset = Get32(p);
  return h;
}

ArchiveRoot ArchiveRoot::Make(uint16_t tocCount, uint16_t folderCount, uint16_t fileCount) {
  ArchiveRoot r;
  // The tables follow the root without gaps, with offsets counted from its start. At 12 encoded
  // bytes per folder and 17 per file, two folders and three files put FileOffset 24 behind
  // FolderOffset and StringDBOffset 51 behind FileOffset.
  r.TOCOffset = Size;
  r.TOCCount = tocCount;
  r.FolderOffset = r.TOCOffset + TOCEntry::Size * tocCount;
  r.FolderCount = folderCount;
  r.FileOffset = r.FolderOffset + FolderEntry::Size * folderCount;
  r.FileCount = fileCount;
  r.StringDBOffset = r.FileOffset + FileEntry::Size * fileCount;
  // One name per folder and one per file; together they must not exceed 65535, the most this field
  // holds.
  r.StringDBCount = uint16_t(folderCount + fileCount);
  return r;
}

void ArchiveRoot::Encode(uint8_t* out) const {
  uint8_t* p = out;
  Put32(p, TOCOffset);
  Put16(p, TOCCount);
  Put32(p, FolderOffset);
  Put16(p, FolderCount);
  Put32(p, FileOffset);
  Put16(p, FileCount);
  Put32(p, StringDBOffset);
  Put16(p, StringDBCount);
}

ArchiveRoot ArchiveRoot::Decode(const uint8_t* in) {
  ArchiveRoot r;
  const uint8_t* p = in;
  r.TOCOffset = Get32(p);
  r.TOCCount = Get16(p);
  r.FolderOffset = Get32(p);
  r.FolderCount = Get16(p);
  r.FileOffset = Get32(p);
  r.FileCount = Get16(p);
  r.StringDBOffset = Get32(p);
  r.StringDBCount = Get16(p);
  return r;
}

void TOCEntry::SetTexts(std::string_view alias, std::string_view name) {
  CopyText(Alias, TextSize, alias);
  CopyText(Name, TextSize, name);
}

void TOCEntry::Encode(uint8_t* out) const {
  uint8_t* p = out;
  PutBytes(p, Alias, TextSize);
  PutBytes(p, Name, TextSize);
  Put16(p, FirstFolder);
  Put16(p, FolderEnd);
  Put16(p, FirstFile);
  Put16(p, FileEnd);
  Put16(p, RootFolder);
}

TOCEntry TOCEntry::Decode(const uint8_t* in) {
  TOCEntry t;
  const uint8_t* p = in;
  GetBytes(p, t.Alias, TextSize);
  GetBytes(p, t.Name, TextSize);
  t.FirstFolder = Get16(p);
  t.FolderEnd = Get16(p);
  t.FirstFile = Get16(p);
  t.FileEnd = Get16(p);
  t.RootFolder = Get16(p);
  return t;
}

void FolderEntry::Encode(uint8_t* out) const {
  uint8_t* p = out;
  Put32(p, Name);
  Put16(p, FirstSubFolder);
  Put16(p, SubFolderEnd);
  Put16(p, FirstFile);
  Put16(p, FileEnd);
}

FolderEntry FolderEntry::Decode(const uint8_t* in) {
  FolderEntry f;
  const uint8_t* p = in;
  f.Name = Get32(p);
  f.FirstSubFolder = Get16(p);
  f.SubFolderEnd = Get16(p);
  f.FirstFile = Get16(p);
  f.FileEnd = Get16(p);
  return f;
}

// CT and FlagsLow share one byte, so each must fit in four bits: CT 2 with FlagsLow 1 is stored as
// 0x21.
void FileEntry::Encode(uint8_t* out) const {
  uint8_t* p = out;
  Put32(p, Name);
  *p++ = uint8_t((CT << 4) | (FlagsLow & 0x0F));
  Put32(p, DataOffset);
  Put32(p, StoredLength);
  Put32(p, FileLength);
}

FileEntry FileEntry::Decode(const uint8_t* in) {
  FileEntry f;
  const uint8_t* p = in;
  f.Name = Get32(p);
  uint8_t flags = *p++;
  f.CT = uint8_t(flags >> 4);
  f.FlagsLow = uint8_t(flags & 0x0F);
  f.DataOffset = Get32(p);
  f.StoredLength = Get32(p);
  f.FileLength = Get32(p);
  return f;
}

void FileDataHeader::SetName(std::string_view name) { CopyText(Name, NameSize, name); }

void FileDataHeader::Encode(uint8_t* out) const {
  uint8_t* p = out;
  PutBytes(p, Name, NameSize);
  Put32(p, ModificationTime);
  Put32(p, CRC);
}

FileDataHeader FileDataHeader::Decode(const uint8_t* in) {
  FileDataHeader h;
  const uint8_t* p = in;
  GetBytes(p, h.Name, NameSize);
  h.ModificationTime = Get32(p);
  h.CRC = Get32(p);
  return h;
}

uint32_t StringDataBase::Add(std::string_view name) {
  // The offset is where the name will start: "ab" and then "c" get 0 and 3. A repeated name is
  // stored again rather than shared.
  uint32_t offset = uint32_t(m_bytes.size());
  m_bytes.append(name);
  m_bytes.push_back('\0');
  ++m_count;
  return offset;
}

const char* StringDataBase::Find(const uint8_t* db, uint32_t size, uint32_t offset) {
  // Has to come first, as it also keeps size - offset below from wrapping.
  if (offset >= size) return nullptr;
  // Without a terminator before the end of the table, reading the result as a C string would run
  // past it. The pointer returned points into db and is valid no longer than db is.
  if (std::memchr(db + offset, 0, size - offset) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(db + offset);
}
