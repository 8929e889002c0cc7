#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Record layouts and constants of the ".big" archive file, shared by the reader
// and the writer. On disk every integer is little-endian and every record packed;
// the structs below are the decoded values, and Encode/Decode move them to and
// from exactly Size bytes, so no struct layout ever reaches the disk.

inline constexpr char kArchiveMagic[] = "_ARCHIVE";
inline constexpr size_t kArchiveMagicSize = 8;
inline constexpr uint32_t kArchiveVersion = 2;

// Keys of the two keyed MD5 digests: the file hash covers every byte from the end
// of ArchiveHeader to the end of the file, the header hash the data header only.
inline constexpr char kFileHashKey[] = "03C00689-0BB9-43BA-A27D-F4F8D58CE1F7";
inline constexpr char kHeaderHashKey[] = "979F26EF-2B22-478E-B65A-68101A41A430";
inline constexpr size_t kHashKeyLength = 36;

// The writer feeds sources to the compressor in chunks of this size; hashing reads
// the archive in chunks of kHashChunkSize.
inline constexpr uint32_t kCompressChunkSize = 16384;
inline constexpr uint32_t kHashChunkSize = 4096;

// Files up to this length are handled whole in memory, by the writer (read and
// deflated in one call) and by the reader (inflated in one call); longer ones are
// streamed, so memory stays bounded whatever a file's size.
inline constexpr uint64_t kInMemoryFileLimit = uint64_t(4) << 20;

// Limits that follow from the field widths.
inline constexpr uint32_t kMaxEntries = 65535;
inline constexpr size_t kMaxTOCTextLength = 63;
inline constexpr size_t kMaxFileNameLength = 255;
inline constexpr size_t kMaxArchiveNameLength = 63;

enum FileCompressionType : uint8_t {
  FCT_Store = 0,
  FCT_StreamCompress = 1,
  FCT_BufferCompress = 2,
};
inline constexpr uint8_t kCompressionTypeCount = 3;
// "Store", "Compress Stream", "Compress Buffer"; null for an invalid type.
const char* CompressionTypeText(uint8_t ct);

struct ArchiveHeader {
  static constexpr uint32_t Size = 180;
  static constexpr size_t NameUnits = 64;

  char Magic[kArchiveMagicSize] = {};
  uint32_t Version = 0;
  uint8_t FileHash[16] = {};
  char16_t ArchiveName[NameUnits] = {};  // at most 63 code units, zero-filled
  uint8_t HeaderHash[16] = {};
  uint32_t DataHeaderSize = 0;
  uint32_t DataOffset = 0;  // always Size + DataHeaderSize

  // Offsets of the two hashes inside the encoded header.
  static constexpr uint32_t FileHashOffset = 12;
  static constexpr uint32_t HeaderHashOffset = 156;

  // A header with magic and version set and the name cut to 63 code units.
  static ArchiveHeader Make(std::u16string_view name);
  void Encode(uint8_t* out) const;
  static ArchiveHeader Decode(const uint8_t* in);
};

// Start of the data header; its offsets count from the data header's first byte.
struct ArchiveRoot {
  static constexpr uint32_t Size = 24;

  uint32_t TOCOffset = 0;
  uint16_t TOCCount = 0;
  uint32_t FolderOffset = 0;
  uint16_t FolderCount = 0;
  uint32_t FileOffset = 0;
  uint16_t FileCount = 0;
  uint32_t StringDBOffset = 0;
  uint16_t StringDBCount = 0;

  // The one layout the format allows for these counts.
  static ArchiveRoot Make(uint16_t tocCount, uint16_t folderCount, uint16_t fileCount);
  void Encode(uint8_t* out) const;
  static ArchiveRoot Decode(const uint8_t* in);
};

struct TOCEntry {
  static constexpr uint32_t Size = 138;
  static constexpr size_t TextSize = 64;

  char Alias[TextSize] = {};  // at most 63 characters, zero-filled
  char Name[TextSize] = {};
  uint16_t FirstFolder = 0;
  uint16_t FolderEnd = 0;
  uint16_t FirstFile = 0;
  uint16_t FileEnd = 0;
  uint16_t RootFolder = 0;  // equal to FirstFolder

  // Copies alias and name, cut to 63 characters.
  void SetTexts(std::string_view alias, std::string_view name);
  void Encode(uint8_t* out) const;
  static TOCEntry Decode(const uint8_t* in);
};

struct FolderEntry {
  static constexpr uint32_t Size = 12;

  uint32_t Name = 0;  // offset in the string database
  uint16_t FirstSubFolder = 0;
  uint16_t SubFolderEnd = 0;
  uint16_t FirstFile = 0;
  uint16_t FileEnd = 0;

  void Encode(uint8_t* out) const;
  static FolderEntry Decode(const uint8_t* in);
};

struct FileEntry {
  static constexpr uint32_t Size = 17;

  uint32_t Name = 0;          // offset in the string database
  uint8_t CT = FCT_Store;     // high four bits of the flags byte
  uint8_t FlagsLow = 0;       // low four bits; always 0 in a sound archive
  uint32_t DataOffset = 0;    // first stored byte, relative to the header's data offset
  uint32_t StoredLength = 0;  // compressed length for the compressed types
  uint32_t FileLength = 0;    // uncompressed length

  void Encode(uint8_t* out) const;
  static FileEntry Decode(const uint8_t* in);
};

// In front of every file's stored bytes.
struct FileDataHeader {
  static constexpr uint32_t Size = 264;
  static constexpr size_t NameSize = 256;

  char Name[NameSize] = {};  // as in the string database, zero-filled
  uint32_t ModificationTime = 0;  // seconds since 1970 UTC
  uint32_t CRC = 0;               // CRC-32 of the uncompressed contents

  // Copies the name, cut to 255 characters.
  void SetName(std::string_view name);
  void Encode(uint8_t* out) const;
  static FileDataHeader Decode(const uint8_t* in);
};

// Names of all folders and then all files, each with its terminating zero byte.
class StringDataBase {
 public:
  // Appends a name and returns its offset.
  uint32_t Add(std::string_view name);
  size_t GetNumStrings() const { return m_count; }
  const std::string& GetBytes() const { return m_bytes; }

  // The terminated text at offset inside db[0, size), or null when the offset lies
  // outside or no terminator follows it there.
  static const char* Find(const uint8_t* db, uint32_t size, uint32_t offset);

 private:
  std::string m_bytes;
  size_t m_count = 0;
};
