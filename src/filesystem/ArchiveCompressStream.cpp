#include "filesystem/ArchiveCompressStream.h"

#include <algorithm>

#include "filesystem/Archive.h"
#include "host/HostFile.h"
#include "platform/Diag.h"

namespace {

constexpr uint32_t kSkipChunkSize = 2048;

}  // namespace

ArchiveCompressStream::ArchiveCompressStream(Archive& archive, const FileIterator& file)
    : m_archive(archive),
      m_file(file),
      m_dataStart(uint64_t(archive.GetHeader().DataOffset) + file.GetEntry().DataOffset) {
  SetStreamName("ArchiveCompressStream");
  SetStreamMode(Mode_Read);
  Start();
}

ArchiveCompressStream::~ArchiveCompressStream() { Stop(); }

void ArchiveCompressStream::Start() {
  m_position = 0;
  m_failed = false;
  m_endChecked = false;
  m_storedRead = 0;
  m_handle = m_archive.GetFileHandle();
  if (m_handle == nullptr || !m_handle->Seek(m_dataStart)) {
    m_failed = true;
    return;
  }
  m_compression = std::make_unique<Compression>(Compression::Mode_Expand);
  FeedInput();
}

void ArchiveCompressStream::Stop() {
  m_compression.reset();
  m_storedRead = 0;
  if (m_handle != nullptr) m_archive.ReleaseFileHandle(m_handle);
  m_handle = nullptr;
}

// Hands the next block of stored bytes to the inflater. An empty block once the
// stored data is used up still lets it flush what it holds.
void ArchiveCompressStream::FeedInput() {
  const uint32_t want = std::min(kInputBlockSize, m_file.GetRawFileSize() - m_storedRead);
  int64_t n = want > 0 ? m_handle->Read(m_input, want) : 0;
  m_inputCount = n > 0 ? uint32_t(n) : 0;
  m_storedRead += m_inputCount;
  m_compression->SetInput(m_input, m_inputCount);
}

// Up to count inflated bytes; fewer when the zlib stream ends, is damaged or runs
// out of stored bytes.
uint32_t ArchiveCompressStream::Inflate(uint8_t* dest, uint32_t count) {
  uint32_t delivered = 0;
  while (delivered < count) {
    uint32_t n = m_compression->GetOutput(dest + delivered, count - delivered);
    delivered += n;
    if (n > 0) continue;
    if (m_compression->IsFailed() || m_compression->IsStreamDone() || !m_compression->IsInputNeeded()) break;
    FeedInput();
  }
  return delivered;
}

// At the file's length the zlib stream must end as well; more data is damage.
void ArchiveCompressStream::CheckEnd() {
  if (m_endChecked || m_failed) return;
  m_endChecked = true;
  if (m_file.GetRawFileSize() == 0) return;  // an empty file has no zlib stream at all
  uint8_t probe;
  if (!m_compression->IsStreamDone() && (Inflate(&probe, 1) != 0 || !m_compression->IsStreamDone())) m_failed = true;
}

uint32_t ArchiveCompressStream::Read(void* buffer, uint32_t count) {
  dbAssert(buffer);
  const uint32_t length = m_file.GetFileSize();
  if (uint64_t(m_position) + count >= length) count = length - m_position;
  if (m_failed) return 0;
  uint32_t delivered = Inflate(static_cast<uint8_t*>(buffer), count);
  m_position += delivered;
  if (delivered < count) m_failed = true;
  if (m_position == length) CheckEnd();
  return delivered;
}

uint32_t ArchiveCompressStream::Write(const void*, uint32_t) {
  dbFatal("Write() can not be called on an ArchiveStream, for file '%s'", m_file.GetName());
}

void ArchiveCompressStream::Flush() {
  dbFatal("Flush() can not be called on an ArchiveStream, for file '%s'", m_file.GetName());
}

bool ArchiveCompressStream::SetPos(uint32_t position) {
  if (position > m_file.GetFileSize()) dbBreak();
  if (position < m_position) {
    dbWarning("Re-winding a compressed stream for file '%s'.  Expensive operation", GetStreamName());
    Stop();
    Start();
    return SetPos(position);
  }
  uint8_t skip[kSkipChunkSize];
  while (m_position < position && !m_failed) {
    uint32_t got = Read(skip, std::min(kSkipChunkSize, position - m_position));
    if (got == 0) break;
  }
  return true;
}

uint32_t ArchiveCompressStream::GetSize() { return m_file.GetFileSize(); }
