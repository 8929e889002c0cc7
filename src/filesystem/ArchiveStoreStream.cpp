/*
 * Reads one file's stored bytes straight from the archive, through a handle taken in the
 * constructor and given back in the destructor. Reading continues from the handle's own position,
 * which m_position mirrors relative to the file's first byte. Write and Flush are fatal.
 */
#include "filesystem/ArchiveStoreStream.h"

#include "filesystem/Archive.h"
#include "host/HostFile.h"
#include "platform/Diag.h"

ArchiveStoreStream::ArchiveStoreStream(Archive& archive, const FileIterator& file)
    : m_archive(archive),
      m_file(file),
      m_dataStart(uint64_t(archive.GetHeader().DataOffset) + file.GetEntry().DataOffset) {
  SetStreamName("ArchiveStoreStream");
  SetStreamMode(Mode_Read);
  m_handle = m_archive.GetFileHandle();
  if (m_handle != nullptr && !m_handle->Seek(m_dataStart)) {
    // Clearing the pointer after the release keeps the destructor from releasing it again, and
    // makes Read return 0.
    m_archive.ReleaseFileHandle(m_handle);
    m_handle = nullptr;
  }
}

ArchiveStoreStream::~ArchiveStoreStream() {
  if (m_handle != nullptr) m_archive.ReleaseFileHandle(m_handle);
}

uint32_t ArchiveStoreStream::Read(void* buffer, uint32_t count) {
  dbAssert(buffer);
  if (m_handle == nullptr) return 0;
  const uint32_t stored = m_file.GetRawFileSize();
  // Stops at the file's end: at position 90 of 100, a request for 20 becomes 10. The 64-bit sum
  // cannot wrap.
  if (uint64_t(m_position) + count >= stored) count = stored - m_position;
  if (count == 0) return 0;
  int64_t n = m_handle->Read(buffer, count);
  if (n <= 0) return 0;
  m_position += uint32_t(n);
  return uint32_t(n);
}

uint32_t ArchiveStoreStream::Write(const void*, uint32_t) {
  dbFatal("Write() can not be called on an ArchiveStream, for file '%s'", m_file.GetName());
}

void ArchiveStoreStream::Flush() {
  dbFatal("Flush() can not be called on an ArchiveStream, for file '%s'", m_file.GetName());
}

bool ArchiveStoreStream::SetPos(uint32_t position) {
  if (position > m_file.GetFileSize()) dbBreak();
  // The handle has to move at once, because Read does not seek.
  if (m_handle != nullptr && !m_handle->Seek(m_dataStart + position))
    dbFatal("SetPos() failed to set file position.");
  m_position = position;
  return true;
}

uint32_t ArchiveStoreStream::GetSize() { return m_file.GetRawFileSize(); }
