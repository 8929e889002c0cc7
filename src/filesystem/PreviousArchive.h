#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/FileIterator.h"
#include "filesystem/HashPipe.h"

class Archive;
namespace host {
class File;
}

// The archive a build is about to replace, as a source of stored bytes for files
// whose contents have not changed. Anything wrong with it only means that nothing
// is taken from it: it is never an error.
//
// Its whole-file hash is taken over the same reads that copy stored bytes out of it,
// on a thread of its own: copies in file order are read once, the bytes between and
// after them once more, so IsIntact costs the rest of the file, not a second pass.
// Nothing copied out of it may be kept unless IsIntact holds.
class PreviousArchive {
 public:
  // Null when path holds no sound archive.
  static std::unique_ptr<PreviousArchive> Open(const std::string& path);
  ~PreviousArchive();
  PreviousArchive(const PreviousArchive&) = delete;
  PreviousArchive& operator=(const PreviousArchive&) = delete;

  const ArchiveHeader& GetHeader() const;
  // The encoded tables as the file holds them; empty when they cannot be read.
  std::vector<uint8_t> ReadDataHeader();
  // The file at path ("folder\\name", archive spelling) in the TOC called tocName.
  const FileIterator* Find(std::string_view tocName, std::string_view path) const;
  // The header in front of the file's stored bytes. Safe from several threads.
  bool ReadFileDataHeader(const FileIterator& file, FileDataHeader& dataHeader);
  // Hands the file's stored bytes to sink in large pieces; false when the archive
  // could not be read or the sink refused.
  bool CopyStored(const FileIterator& file, const std::function<bool(const uint8_t*, size_t)>& sink);
  // Takes the whole-file hash now, beside other work, rather than over the copies:
  // for a rebuild that may well copy nothing at all. Returns when it is read.
  void HashAhead();
  // Whether the whole-file hash holds over the file as read; asked once, after the
  // last copy. length is the file's length in bytes.
  bool IsIntact(uint64_t& length);

 private:
  explicit PreviousArchive(std::unique_ptr<Archive> archive);
  // Reads and hashes the bytes from the hash's position up to end (or the end of
  // the file); false when a read fails.
  bool HashUpTo(uint64_t end);

  std::unique_ptr<Archive> m_archive;
  host::File* m_handle = nullptr;
  std::unordered_map<std::string, FileIterator> m_files;
  HashPipe m_hash{kFileHashKey};
  uint64_t m_hashed = ArchiveHeader::Size;  // the hash has taken every byte before this
  bool m_readFailed = false;
  std::vector<uint8_t> m_piece;
};
