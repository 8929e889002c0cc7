#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "filesystem/FileIterator.h"

class Archive;
namespace host {
class File;
}

// The archive a build is about to replace, as a source of stored bytes for files
// whose contents have not changed. Anything wrong with it only means that nothing
// is taken from it: it is never an error.
class PreviousArchive {
 public:
  // Null when path holds no sound archive.
  static std::unique_ptr<PreviousArchive> Open(const std::string& path);
  ~PreviousArchive();
  PreviousArchive(const PreviousArchive&) = delete;
  PreviousArchive& operator=(const PreviousArchive&) = delete;

  // The file at path ("folder\\name", archive spelling) in the TOC called tocName.
  const FileIterator* Find(std::string_view tocName, std::string_view path) const;
  // The whole-file hash, so that damaged stored bytes are never carried over.
  bool IsIntact();
  // The CRC recorded for the file.
  bool ReadCRC(const FileIterator& file, uint32_t& crc);
  // Hands the file's stored bytes to sink in large pieces; false when the archive
  // could not be read or the sink refused.
  bool CopyStored(const FileIterator& file, const std::function<bool(const uint8_t*, size_t)>& sink);

 private:
  explicit PreviousArchive(std::unique_ptr<Archive> archive);

  std::unique_ptr<Archive> m_archive;
  host::File* m_handle = nullptr;
  std::unordered_map<std::string, FileIterator> m_files;
};
