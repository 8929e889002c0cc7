#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/FileIterator.h"

class Archive;
struct libdeflate_decompressor;
namespace host {
class File;
}

// Hands the contents of archived files to a consumer in large pieces and checks them
// against the CRC in their FileDataHeader. Stored files are read straight through;
// compressed files up to kInMemoryFileLimit are inflated in one call, longer ones
// streamed, so memory stays bounded. One reader per thread: each holds its own
// handle from the archive's pool.
class ArchiveFileReader {
 public:
  enum Result {
    Read_Ok,
    Read_Damaged,  // the data does not inflate to the file's length, or its CRC differs
    Read_Failed,   // the archive file could not be read, or the consumer refused a piece
  };

  // Takes each piece of the contents in order; false stops the read.
  using Sink = std::function<bool(const uint8_t* data, size_t size)>;

  explicit ArchiveFileReader(Archive& archive);
  ~ArchiveFileReader();
  ArchiveFileReader(const ArchiveFileReader&) = delete;
  ArchiveFileReader& operator=(const ArchiveFileReader&) = delete;

  // Damaged data still delivers what can be read of it, so a consumer can keep it.
  Result Read(const FileIterator& file, const Sink& sink);
  // The FileDataHeader of the file read last.
  const FileDataHeader& GetDataHeader() const { return m_dataHeader; }

 private:
  Result ReadStored(const FileIterator& file, uint64_t dataStart, const Sink& sink, uint32_t& crc);
  Result InflateWhole(const FileIterator& file, uint64_t dataStart, const Sink& sink, uint32_t& crc);
  Result InflateStreaming(const FileIterator& file, const Sink& sink, uint32_t& crc);

  Archive& m_archive;
  host::File* m_handle = nullptr;
  libdeflate_decompressor* m_decompressor = nullptr;
  std::vector<uint8_t> m_stored;
  std::vector<uint8_t> m_contents;
  FileDataHeader m_dataHeader;
};
