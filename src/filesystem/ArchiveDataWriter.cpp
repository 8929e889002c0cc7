/*
 * Builds an archive front to back and seals it with its two hashes. Append and Patch write at
 * explicit offsets through m_file, while m_hashed marks how far the file hash has come. Finish has
 * to be the last step: it closes the gap between m_hashed and m_position, puts the header at
 * offset 0 and commits.
 */
#include "filesystem/ArchiveDataWriter.h"

#include <algorithm>

namespace {

constexpr size_t kReadBackChunkSize = size_t(1) << 20;
constexpr uint64_t kWritebackPiece = uint64_t(8) << 20;

}  // namespace

ArchiveDataWriter::ArchiveDataWriter(std::string target) : m_target(std::move(target)) {}

ArchiveDataWriter::~ArchiveDataWriter() { Discard(); }

bool ArchiveDataWriter::Open() {
  Discard();
  m_position = 0;
  m_writtenBack = 0;
  m_hashed = ArchiveHeader::Size;
  m_fileHash.Restart();
  return m_output.Create(m_target);
}

void ArchiveDataWriter::Discard() { m_output.Abandon(); }

bool ArchiveDataWriter::Append(const void* data, size_t size, bool settled) {
  if (m_file.WriteAt(data, size, m_position) != static_cast<int64_t>(size)) return false;
  // Holds only when no earlier byte is still unhashed, so bytes reach the hash in file order.
  // Header space appended at position 0 does not match, because m_hashed starts behind it.
  if (settled && m_hashed == m_position) {
    m_fileHash.Add(data, size);
    m_hashed += size;
  }
  m_position += size;
  // The device takes the archive while the rest is made, not all of it at the sync.
  if (m_position - m_writtenBack >= kWritebackPiece) {
    m_file.StartWriteback(m_writtenBack, m_position - m_writtenBack);
    m_writtenBack = m_position;
  }
  return true;
}

bool ArchiveDataWriter::Patch(uint64_t position, const void* data, size_t size) {
  if (m_file.WriteAt(data, size, position) != static_cast<int64_t>(size)) return false;
  // Header bytes are outside the file hash and bytes from m_hashed on are not in it yet, so only a
  // patch touching the range between them forces a restart.
  if (position + size > ArchiveHeader::Size && position < m_hashed) {
    m_fileHash.Restart();
    m_hashed = ArchiveHeader::Size;
  }
  return true;
}

bool ArchiveDataWriter::Settle() {
  std::vector<uint8_t> chunk;
  while (m_hashed < m_position) {
    chunk.resize(std::min<uint64_t>(kReadBackChunkSize, m_position - m_hashed));
    if (m_file.ReadAt(chunk.data(), chunk.size(), m_hashed) != static_cast<int64_t>(chunk.size())) return false;
    m_fileHash.Add(chunk.data(), chunk.size());
    m_hashed += chunk.size();
  }
  return true;
}

bool ArchiveDataWriter::Finish(ArchiveHeader& header, const std::vector<uint8_t>& dataHeader) {
  if (!Settle()) return false;
  const MD5::Digest fileDigest = m_fileHash.Final();
  MD5 headerHash(kHeaderHashKey);
  headerHash.Add(dataHeader.data(), dataHeader.size());
  const MD5::Digest headerDigest = headerHash.Final();
  std::copy(fileDigest.begin(), fileDigest.end(), header.FileHash);
  std::copy(headerDigest.begin(), headerDigest.end(), header.HeaderHash);
  uint8_t headerBytes[ArchiveHeader::Size];
  header.Encode(headerBytes);
  // The header can only be written now that both hashes are known. The sync comes before the
  // commit, so the contents are on the device before the target name refers to them.
  if (m_file.WriteAt(headerBytes, sizeof headerBytes, 0) != int64_t(sizeof headerBytes) || !m_file.Sync()) return false;
  return m_output.Commit();
}
