#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/ByteBuffer.h"

struct libdeflate_compressor;

// A source file as an archive stores it: its stored bytes (the contents, or one zlib
// stream at level 9), the CRC-32 of its contents and their length. No archive state,
// so one encoder per thread can work on different files at once.
//
// Files up to kInMemoryLimit are read whole and deflated in one call (libdeflate);
// larger ones are streamed through zlib in chunks of kCompressChunkSize, so memory
// stays bounded whatever the size. Both are zlib streams any inflater reads; the
// bytes depend only on the contents and the two libraries' versions.
class ArchiveFileEncoder {
 public:
  static constexpr uint64_t kInMemoryLimit = kInMemoryFileLimit;

  enum Result {
    Result_Encoded,
    Result_TooLarge,    // in memory: more than kInMemoryLimit bytes; streamed: 4 GiB or more
    Result_ReadFailed,  // the source could not be opened or read
    Result_SinkFailed,  // streamed: the sink refused a block
  };

  struct Encoded {
    ByteBuffer stored;
    uint32_t crc = 0;
    uint32_t fileLength = 0;
  };

  // Takes the blocks of a streamed file as they are produced; false stops it.
  using Sink = std::function<bool(const uint8_t* data, size_t size)>;

  ArchiveFileEncoder();
  ~ArchiveFileEncoder();
  ArchiveFileEncoder(const ArchiveFileEncoder&) = delete;
  ArchiveFileEncoder& operator=(const ArchiveFileEncoder&) = delete;

  // Reads the whole source (expectedSize is a hint) and encodes it with storage type ct.
  Result Encode(const std::string& path, uint8_t ct, uint64_t expectedSize, Encoded& out);
  // The most memory Encode holds for a source of size bytes.
  static uint64_t MemoryFor(uint64_t size, uint8_t ct);

  // CRC-32 and length of the source's current contents, read in pieces of up to a
  // megabyte (expectedSize, a hint, keeps the buffer small for small files).
  static bool ContentCRC(const std::string& path, uint64_t expectedSize, uint32_t& crc, uint64_t& length);

  // Streams the source; crc and fileLength as read.
  static Result EncodeStreaming(const std::string& path, uint8_t ct, const Sink& sink, uint32_t& crc,
                                uint32_t& fileLength);

 private:
  libdeflate_compressor* m_compressor = nullptr;
};
