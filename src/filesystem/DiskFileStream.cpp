/*
 * Moves bytes between a stream and one host file through m_handle, which points at m_ownedFile or
 * at a file borrowed from the caller. OpenFile and AttachHandle first close what was held, then
 * set handle, mode and position. From then on m_position is counted here and not asked of the
 * host, so nobody else may move a borrowed file while it is attached.
 */
#include "filesystem/DiskFileStream.h"

#include <utility>

#include "host/HostPath.h"
#include "platform/Diag.h"

namespace {

// Mode_None and unknown values stop in dbBreak, which must not return, since no value follows it.
host::Disposition DispositionFor(int mode) {
  switch (mode) {
    case Mode_Read: return host::Disposition::ReadExisting;
    case Mode_Write: return host::Disposition::CreateWrite;
    case Mode_Both: return host::Disposition::OpenOrCreateBoth;
    default: dbBreak();
  }
}

// Positions are 32-bit in the stream interface.
uint32_t Clamp32(int64_t value) { return value < 0 ? 0 : value > int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(value); }

}  // namespace

DiskFileStream::~DiskFileStream() { Close(); }

void DiskFileStream::Close() {
  // Just the stream's own file is closed; a borrowed one is merely forgotten by clearing m_handle.
  m_ownedFile.Close();
  m_handle = nullptr;
  m_position = 0;
  m_ownsHandle = false;
  SetStreamName("");
  ByteStream::SetStreamMode(Mode_None);
}

bool DiskFileStream::OpenFile(const std::string& fname, int mode) {
  Close();
  dbAssert(!fname.empty());
  const host::Disposition disposition = DispositionFor(mode);
  // A name the stream cannot hold is a path the system does not handle.
  if (fname.length() > host::kMaxPath) return false;
  if (m_ownedFile.Open(fname, disposition) != host::OpenResult::Ok) return false;
  m_handle = &m_ownedFile;
  m_ownsHandle = true;
  // Mode_Both starts at the end, so a 500-byte file gives 500 here, not 0.
  m_position = Clamp32(m_ownedFile.Tell());
  SetStreamName(fname);
  ByteStream::SetStreamMode(mode);
  return true;
}

void DiskFileStream::AttachHandle(host::File* handle, int mode, bool owns) {
  Close();
  dbAssert(handle && handle->IsOpen());
  if (owns) {
    m_ownedFile = std::move(*handle);
    // The caller's object has been moved from, so the handle must point at the member instead.
    m_handle = &m_ownedFile;
  } else {
    m_handle = handle;
  }
  m_ownsHandle = owns;
  ByteStream::SetStreamMode(mode);
  SetStreamName("attached");
  m_position = Clamp32(m_handle->Tell());
}

uint32_t DiskFileStream::Read(void* buffer, uint32_t count) {
  dbAssert(buffer);
  dbAssert(m_handle);
  dbAssert(GetStreamMode() & BS_ReadBit);
  if (count == 0) return 0;
  const int64_t n = m_handle->Read(buffer, count);
  // End of data and a failed read both come back as 0 and leave the position alone.
  if (n <= 0) return 0;
  m_position += uint32_t(n);
  return uint32_t(n);
}

uint32_t DiskFileStream::Write(const void* buffer, uint32_t count) {
  dbAssert(buffer);
  dbAssert(m_handle);
  dbAssert(GetStreamMode() & BS_WriteBit);
  if (count == 0) return 0;
  const int64_t n = m_handle->Write(buffer, count);
  if (n <= 0) return 0;
  // Advances by what was written, not by what was asked: 40 of 100 bytes moves the position by 40.
  m_position += uint32_t(n);
  return uint32_t(n);
}

void DiskFileStream::Flush() { dbAssert(m_handle); }

bool DiskFileStream::SetPos(uint32_t position) {
  dbAssert(m_handle);
  // Setting the current position again costs no host call.
  if (position != m_position) {
    const bool moved = m_handle->Seek(position);
    dbAssert(moved);
    m_position = position;
  }
  return true;
}

uint32_t DiskFileStream::GetPos() {
  dbAssert(m_handle);
  return m_position;
}

uint32_t DiskFileStream::GetSize() {
  dbAssert(m_handle);
  return Clamp32(m_handle->Size());
}

// The caller owns the returned stream; one that fails to open is deleted here.
DiskFileStream* CreateDiskFileStream(const std::string& fileName, int mode) {
  auto* stream = new DiskFileStream;
  if (stream->OpenFile(fileName, mode)) return stream;
  delete stream;
  return nullptr;
}
