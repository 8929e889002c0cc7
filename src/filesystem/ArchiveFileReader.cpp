/*
 * Reads one archived file at a time through a borrowed handle and passes its contents to a sink.
 * Read fetches the FileDataHeader, picks one of three routes by storage type and size, and at the
 * end compares the CRC the route built up with the recorded one. By then the sink has the data, so
 * a caller must wait for the result before relying on it. The buffers and the decompressor are
 * reused between files, so calls on one reader must not overlap.
 */
#include "filesystem/ArchiveFileReader.h"

#include <libdeflate.h>

#include <algorithm>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveCompressStream.h"
#include "filesystem/CRC.h"
#include "host/HostFile.h"

namespace {

constexpr size_t kPieceSize = size_t(1) << 20;

}  // namespace

ArchiveFileReader::ArchiveFileReader(Archive& archive) : m_archive(archive), m_handle(archive.GetFileHandle()) {}

ArchiveFileReader::~ArchiveFileReader() {
  if (m_handle != nullptr) m_archive.ReleaseFileHandle(m_handle);
  if (m_decompressor != nullptr) libdeflate_free_decompressor(m_decompressor);
}

ArchiveFileReader::Result ArchiveFileReader::Read(const FileIterator& file, const Sink& sink) {
  // Cleared first, so a failed read does not leave the previous file's header behind.
  m_dataHeader = FileDataHeader();
  if (m_handle == nullptr) return Read_Failed;
  // The sum of the two offsets can pass 4 GiB, so it is taken in 64 bits. The FileDataHeader sits
  // directly before this point.
  const uint64_t dataStart = uint64_t(m_archive.GetHeader().DataOffset) + file.GetEntry().DataOffset;
  uint8_t header[FileDataHeader::Size];
  if (m_handle->ReadAt(header, sizeof header, dataStart - FileDataHeader::Size) != int64_t(sizeof header))
    return Read_Failed;
  m_dataHeader = FileDataHeader::Decode(header);

  uint32_t crc = 0;
  Result result = Read_Ok;
  if (file.GetCompressionType() == FCT_Store) {
    result = ReadStored(file, dataStart, sink, crc);
  } else if (file.GetFileSize() <= kInMemoryFileLimit) {
    result = InflateWhole(file, dataStart, sink, crc);
  } else {
    result = InflateStreaming(file, sink, crc);
  }
  if (result == Read_Ok && crc != m_dataHeader.CRC) return Read_Damaged;
  return result;
}

ArchiveFileReader::Result ArchiveFileReader::ReadStored(const FileIterator& file, uint64_t dataStart,
                                                        const Sink& sink, uint32_t& crc) {
  // Small files get a buffer of their own size; one of 2.5 MiB goes out as pieces of 1, 1 and 0.5
  // MiB.
  m_contents.resize(std::min<size_t>(kPieceSize, std::max<uint32_t>(file.GetRawFileSize(), 1)));
  for (uint64_t done = 0; done < file.GetRawFileSize();) {
    const size_t want = size_t(std::min<uint64_t>(m_contents.size(), file.GetRawFileSize() - done));
    if (m_handle->ReadAt(m_contents.data(), want, dataStart + done) != int64_t(want)) return Read_Failed;
    crc = CRC::Update(crc, m_contents.data(), uint32_t(want));
    if (!sink(m_contents.data(), want)) return Read_Failed;
    done += want;
  }
  return Read_Ok;
}

ArchiveFileReader::Result ArchiveFileReader::InflateWhole(const FileIterator& file, uint64_t dataStart,
                                                          const Sink& sink, uint32_t& crc) {
  const uint32_t storedLength = file.GetRawFileSize();
  const uint32_t length = file.GetFileSize();
  // An empty file has no zlib stream at all.
  if (storedLength == 0) return length == 0 ? Read_Ok : Read_Damaged;
  m_stored.resize(storedLength);
  if (m_handle->ReadAt(m_stored.data(), storedLength, dataStart) != int64_t(storedLength)) return Read_Failed;
  if (m_decompressor == nullptr) m_decompressor = libdeflate_alloc_decompressor();
  if (m_decompressor == nullptr) return Read_Failed;
  // At least one byte, so that data() gives the inflater a real address even for a length of 0.
  m_contents.resize(std::max<uint32_t>(length, 1));
  size_t produced = 0;
  size_t consumed = 0;
  const libdeflate_result r = libdeflate_zlib_decompress_ex(m_decompressor, m_stored.data(), storedLength,
                                                             m_contents.data(), length, &consumed, &produced);
  // Exactly the stored bytes must make exactly the file: anything else is damage,
  // and the streaming inflater delivers whatever part of it still reads.
  if (r != LIBDEFLATE_SUCCESS || produced != length || consumed != storedLength) {
    uint32_t ignored = 0;
    // Nothing has reached the sink yet, so starting over delivers no byte twice. The CRC no longer
    // matters, since the file counts as damaged whatever the stream returns.
    InflateStreaming(file, sink, ignored);
    return Read_Damaged;
  }
  crc = length > 0 ? CRC::Update(0, m_contents.data(), length) : 0;
  return sink(m_contents.data(), length) ? Read_Ok : Read_Failed;
}

ArchiveFileReader::Result ArchiveFileReader::InflateStreaming(const FileIterator& file, const Sink& sink,
                                                              uint32_t& crc) {
  ArchiveCompressStream stream(m_archive, file);
  m_contents.resize(kPieceSize);
  for (uint32_t left = file.GetFileSize(); left > 0;) {
    const uint32_t want = uint32_t(std::min<size_t>(left, m_contents.size()));
    const uint32_t got = stream.Read(m_contents.data(), want);
    if (got > 0) {
      crc = CRC::Update(crc, m_contents.data(), got);
      if (!sink(m_contents.data(), got)) return Read_Failed;
    }
    // The partial piece has gone to the sink by now, so the readable bytes before the damage are
    // kept.
    if (got != want) return Read_Damaged;
    left -= got;
  }
  // A read at the end lets the stream check that its data ends there too.
  uint8_t probe;
  if (stream.Read(&probe, 1) != 0 || stream.IsFailed()) return Read_Damaged;
  return Read_Ok;
}
