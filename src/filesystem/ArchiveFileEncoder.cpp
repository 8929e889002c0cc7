/*
 * Turns a source file into stored bytes plus CRC and length, along two routes. Encode fills one
 * buffer, takes the CRC over it and then either hands that buffer out or deflates it in one call.
 * A source over the limit gives Result_TooLarge there; EncodeStreaming can take it instead,
 * passing blocks to a sink as they come. Both routes read until the source ends rather than
 * relying on a measured size, and both give an empty file no stored bytes. ContentCRC only reads
 * and checksums.
 */
#include "filesystem/ArchiveFileEncoder.h"

#include <libdeflate.h>

#include <algorithm>
#include <optional>

#include "filesystem/ArchiveFormat.h"
#include "filesystem/CRC.h"
#include "filesystem/Compression.h"
#include "host/HostFile.h"
#include "platform/Diag.h"

namespace {

constexpr int kLevel = 9;
constexpr uint64_t kMaxLength = 0xFFFFFFFFu;
constexpr size_t kReadPieceSize = size_t(1) << 20;

// What libdeflate's zlib output can reach for a source of size bytes, without a
// compressor at hand: its own bound for the default block splitting.
uint64_t CompressBound(uint64_t size) { return size + size / 8 + 1024; }

}  // namespace

ArchiveFileEncoder::ArchiveFileEncoder() = default;

ArchiveFileEncoder::~ArchiveFileEncoder() {
  if (m_compressor != nullptr) libdeflate_free_compressor(m_compressor);
}

uint64_t ArchiveFileEncoder::MemoryFor(uint64_t size, uint8_t ct) {
  // The extra byte is the one Encode reads to notice growth. A size of 1000 gives 1001 when
  // stored, or 1001 + (1001 + 125 + 1024) = 3151 when compressed.
  const uint64_t source = std::min(size, kInMemoryLimit) + 1;
  return ct == FCT_Store ? source : source + CompressBound(source);
}

ArchiveFileEncoder::Result ArchiveFileEncoder::Encode(const std::string& path, uint8_t ct, uint64_t expectedSize,
                                                      Encoded& out) {
  host::File source;
  if (source.Open(path, host::Disposition::ReadExisting) != host::OpenResult::Ok) return Result_ReadFailed;
  // One byte more than expected shows a file that grew since it was measured.
  ByteBuffer contents(std::min(expectedSize, kInMemoryLimit) + 1);
  size_t filled = 0;
  // A buffer that is not full means the file has ended; a full one means there may be more. With
  // 1000 bytes expected and 1500 present, 1001 fill the buffer, it doubles to 2002, and the next
  // read brings 499 and ends the loop.
  for (;;) {
    const int64_t n = host::ReadFully(source, contents.data() + filled, contents.size() - filled);
    if (n < 0) return Result_ReadFailed;
    filled += size_t(n);
    if (filled < contents.size()) break;
    if (filled > kInMemoryLimit) return Result_TooLarge;
    contents.resize(std::min<uint64_t>(contents.size() * 2, kInMemoryLimit + 1));
  }
  contents.resize(filled);

  out.fileLength = uint32_t(filled);
  out.crc = filled > 0 ? CRC::Update(0, contents.data(), uint32_t(filled)) : 0;
  if (ct == FCT_Store || filled == 0) {
    // An empty file has no zlib stream at all.
    if (ct != FCT_Store) contents.clear();
    out.stored = std::move(contents);
    return Result_Encoded;
  }
  dbAssert(ct == FCT_StreamCompress || ct == FCT_BufferCompress);
  // Made on first use and kept for later files, so one encoder must not serve two threads at once.
  if (m_compressor == nullptr) m_compressor = libdeflate_alloc_compressor(kLevel);
  dbAssert(m_compressor);
  out.stored.resize(libdeflate_zlib_compress_bound(m_compressor, filled));
  const size_t produced =
      libdeflate_zlib_compress(m_compressor, contents.data(), filled, out.stored.data(), out.stored.size());
  dbAssert(produced > 0);
  out.stored.resize(produced);
  return Result_Encoded;
}

bool ArchiveFileEncoder::ContentCRC(const std::string& path, uint64_t expectedSize, uint32_t& crc,
                                    uint64_t& length) {
  host::File source;
  if (source.Open(path, host::Disposition::ReadExisting) != host::OpenResult::Ok) return false;
  // Sized to the file: clearing a megabyte for each small file costs more than reading it.
  const size_t pieceSize = size_t(std::min<uint64_t>(expectedSize + 1, kReadPieceSize));
  ByteBuffer piece(pieceSize);
  // Both results are running values: after a failed read they cover only the part before it.
  crc = 0;
  length = 0;
  for (;;) {
    const int64_t n = host::ReadFully(source, piece.data(), piece.size());
    if (n < 0) return false;
    if (n == 0) return true;
    crc = CRC::Update(crc, piece.data(), uint32_t(n));
    length += uint64_t(n);
  }
}

ArchiveFileEncoder::Result ArchiveFileEncoder::EncodeStreaming(const std::string& path, uint8_t ct, const Sink& sink,
                                                               uint32_t& crc, uint32_t& fileLength) {
  host::File source;
  if (source.Open(path, host::Disposition::ReadExisting) != host::OpenResult::Ok) return Result_ReadFailed;
  // One chunk is read ahead, so the compressor learns which chunk ends the file even
  // when the file changed size since it was measured.
  std::vector<uint8_t> buffer(3 * kCompressChunkSize);
  uint8_t* chunk = buffer.data();
  uint8_t* next = chunk + kCompressChunkSize;
  uint8_t* output = next + kCompressChunkSize;
  std::optional<Compression> compressor;
  uint32_t running = 0;
  uint64_t length = 0;
  int64_t count = host::ReadFully(source, chunk, kCompressChunkSize);
  while (count > 0) {
    const int64_t nextCount = host::ReadFully(source, next, kCompressChunkSize);
    if (nextCount < 0) return Result_ReadFailed;
    const auto size = static_cast<uint32_t>(count);
    running = CRC::Update(running, chunk, size);
    length += size;
    // Checked before this chunk goes out, but the sink already has the earlier blocks and its
    // owner must drop them.
    if (length > kMaxLength) return Result_TooLarge;
    if (ct == FCT_Store) {
      if (!sink(chunk, size)) return Result_SinkFailed;
    } else {
      if (!compressor) compressor.emplace(Compression::Mode_Compress);
      // An empty read ahead marks the last chunk: a file of two and a half chunks gets the flag
      // with the half one.
      compressor->SetInput(chunk, size, nextCount == 0);
      // Emptied before the swap, since the next read ahead overwrites the chunk just compressed.
      while (const uint32_t produced = compressor->GetOutput(output, kCompressChunkSize)) {
        if (!sink(output, produced)) return Result_SinkFailed;
      }
    }
    std::swap(chunk, next);
    count = nextCount;
  }
  // Only a failure of the very first read gets here; later ones return inside the loop.
  if (count < 0) return Result_ReadFailed;
  crc = running;
  fileLength = uint32_t(length);
  return Result_Encoded;
}
