/*
 * Indexes an existing archive by TOC name and path, copies stored bytes out of it and checks its
 * whole-file hash. m_hashed marks how far the hash has read, and both HashUpTo and CopyStored move
 * it forward so that each byte is hashed once and in file order. They share the buffer m_piece, so
 * copying and hashing calls must not overlap. IsIntact comes last and reads whatever remains.
 */
#include "filesystem/PreviousArchive.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "filesystem/Archive.h"
#include "host/HostFile.h"

namespace {

constexpr size_t kCopyPieceSize = size_t(1) << 20;
constexpr uint64_t kWholeFile = std::numeric_limits<uint64_t>::max();

std::string Key(std::string_view tocName, std::string_view path) {
  std::string key(tocName);
  // The null character keeps the parts apart: "a" with "bc" and "ab" with "c" would otherwise give
  // the same key.
  key.push_back('\0');
  key.append(path);
  return key;
}

}  // namespace

std::unique_ptr<PreviousArchive> PreviousArchive::Open(const std::string& path) {
  std::unique_ptr<Archive> archive = OpenArchive(path);
  if (!archive) return nullptr;
  std::unique_ptr<PreviousArchive> previous(new PreviousArchive(std::move(archive)));
  if (previous->m_handle == nullptr) return nullptr;
  return previous;
}

// The handle is fetched through m_archive because the parameter has been moved from, which relies
// on m_archive being declared before m_handle.
PreviousArchive::PreviousArchive(std::unique_ptr<Archive> archive)
    : m_archive(std::move(archive)), m_handle(m_archive->GetFileHandle()), m_piece(kCopyPieceSize) {
  for (TOCIterator toc = m_archive->TOC_begin(); toc != m_archive->TOC_end(); ++toc) {
    for (FolderIterator folder = toc.Folder_begin(); folder != toc.Folder_end(); ++folder) {
      const std::string folderName = folder.GetName();
      for (FileIterator file = folder.File_begin(); file != folder.File_end(); ++file) {
        const std::string path = folderName.empty() ? file.GetName() : folderName + "\\" + file.GetName();
        // If a key repeats, emplace keeps the first entry.
        m_files.emplace(Key(toc.GetName(), path), file);
      }
    }
  }
}

PreviousArchive::~PreviousArchive() {
  if (m_handle != nullptr) m_archive->ReleaseFileHandle(m_handle);
}

const ArchiveHeader& PreviousArchive::GetHeader() const { return m_archive->GetHeader(); }

std::vector<uint8_t> PreviousArchive::ReadDataHeader() {
  std::vector<uint8_t> bytes(GetHeader().DataHeaderSize);
  if (m_handle->ReadAt(bytes.data(), bytes.size(), ArchiveHeader::Size) != int64_t(bytes.size())) bytes.clear();
  return bytes;
}

const FileIterator* PreviousArchive::Find(std::string_view tocName, std::string_view path) const {
  const auto found = m_files.find(Key(tocName, path));
  return found == m_files.end() ? nullptr : &found->second;
}

bool PreviousArchive::ReadFileDataHeader(const FileIterator& file, FileDataHeader& dataHeader) {
  return m_archive->ReadFileDataHeader(file, dataHeader);
}

bool PreviousArchive::HashUpTo(uint64_t end) {
  while (m_hashed < end) {
    const size_t want = size_t(std::min<uint64_t>(m_piece.size(), end - m_hashed));
    const int64_t n = m_handle->ReadAt(m_piece.data(), want, m_hashed);
    if (n < 0) return false;
    // End of file completes a whole-file request but fails one for a definite position, which the
    // file is then too short to reach.
    if (n == 0) return end == kWholeFile;
    m_hash.Add(m_piece.data(), size_t(n));
    m_hashed += uint64_t(n);
  }
  return true;
}

bool PreviousArchive::CopyStored(const FileIterator& file, const std::function<bool(const uint8_t*, size_t)>& sink) {
  const uint64_t start = uint64_t(GetHeader().DataOffset) + file.GetEntry().DataOffset;
  const uint32_t length = file.GetRawFileSize();
  // Out of order, the bytes were hashed already with the ones skipped on the way.
  const bool inOrder = start >= m_hashed;
  // With m_hashed at 1000 and start at 1500, the 500 bytes between are hashed first. A later copy
  // starting at 1200 is only copied.
  if (inOrder && !HashUpTo(start)) return false;
  for (uint64_t done = 0; done < length;) {
    const size_t want = size_t(std::min<uint64_t>(m_piece.size(), length - done));
    if (m_handle->ReadAt(m_piece.data(), want, start + done) != int64_t(want)) return false;
    if (inOrder) {
      m_hash.Add(m_piece.data(), want);
      m_hashed += want;
    }
    // The piece is hashed before the sink can refuse it, so m_hashed and the digest still agree
    // after an early return. The sink must use the bytes before returning, since the next read
    // overwrites them.
    if (!sink(m_piece.data(), want)) return false;
    done += want;
  }
  return true;
}

// A failure is remembered so that IsIntact reports it. After success, m_hashed is at the end of
// the file and later copies add nothing to the hash.
void PreviousArchive::HashAhead() { m_readFailed = !HashUpTo(kWholeFile); }

bool PreviousArchive::IsIntact(uint64_t& length) {
  if (m_readFailed || !HashUpTo(kWholeFile)) return false;
  length = m_hashed;
  // Final restarts the hash while m_hashed stays at the end, so a second call would compare the
  // digest of no file bytes.
  const MD5::Digest digest = m_hash.Final();
  return std::memcmp(digest.data(), GetHeader().FileHash, MD5::DigestSize) == 0;
}
