#pragma once

#include <cstdint>

#include "filesystem/ByteStream.h"
#include "filesystem/FileIterator.h"

class Archive;
namespace host {
class File;
}

// Read-only stream over a stored (uncompressed) file of an archive, on its own
// handle from the archive's pool.
class ArchiveStoreStream : public ByteStream {
 public:
  ArchiveStoreStream(Archive& archive, const FileIterator& file);
  ~ArchiveStoreStream() override;

  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override;
  bool SetPos(uint32_t position) override;
  uint32_t GetPos() override { return m_position; }
  uint32_t GetSize() override;

  // No handle could be had for the archive file.
  bool IsFailed() const { return m_handle == nullptr; }

 private:
  Archive& m_archive;
  FileIterator m_file;
  host::File* m_handle = nullptr;
  uint64_t m_dataStart = 0;  // absolute offset of the file's first stored byte
  uint32_t m_position = 0;
};
