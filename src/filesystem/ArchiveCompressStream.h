#pragma once

#include <cstdint>
#include <memory>

#include "filesystem/ByteStream.h"
#include "filesystem/Compression.h"
#include "filesystem/FileIterator.h"

class Archive;
namespace host {
class File;
}

// Read-only stream that inflates a stream-compressed file of an archive as it
// goes, through a fixed input buffer, on its own handle from the archive's pool.
class ArchiveCompressStream : public ByteStream {
 public:
  // Large enough that a long file costs few reads of the archive.
  static constexpr uint32_t kInputBlockSize = 65536;

  ArchiveCompressStream(Archive& archive, const FileIterator& file);
  ~ArchiveCompressStream() override;

  // Fewer bytes than asked before the end means the data is damaged (see IsFailed).
  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override;
  // Going backwards starts inflating again from the beginning.
  bool SetPos(uint32_t position) override;
  uint32_t GetPos() override { return m_position; }
  uint32_t GetSize() override;

  // The compressed data is damaged, ends early, inflates past the file's length, or
  // no handle could be had for the archive file.
  bool IsFailed() const { return m_failed; }

 private:
  void Start();
  void Stop();
  void FeedInput();
  uint32_t Inflate(uint8_t* dest, uint32_t count);
  void CheckEnd();

  Archive& m_archive;
  FileIterator m_file;
  host::File* m_handle = nullptr;
  uint64_t m_dataStart = 0;
  uint32_t m_position = 0;
  std::unique_ptr<Compression> m_compression;
  uint8_t m_input[kInputBlockSize];
  uint32_t m_inputCount = 0;
  uint32_t m_storedRead = 0;
  bool m_failed = false;
  bool m_endChecked = false;
};
