/*
 * Serves reads from a constant byte array, copying from a position that Read advances and SetPos
 * moves. The constructor fixes read mode, and Write breaks.
 */
#include "filesystem/ResourceByteStream.h"

#include <cstring>

#include "platform/Diag.h"

ResourceByteStream::ResourceByteStream(const unsigned char* data, uint32_t length) : m_data(data), m_streamLen(length) {
  dbAssert(data || length == 0);
  ByteStream::SetStreamMode(Mode_Read);
  SetStreamName("ResourceByteStream");
}

uint32_t ResourceByteStream::Read(void* buffer, uint32_t count) {
  const uint32_t available = m_streamLen - m_currentPos;
  const uint32_t n = count < available ? count : available;
  if (n > 0) std::memcpy(buffer, m_data + m_currentPos, n);
  m_currentPos += n;
  return n;
}

uint32_t ResourceByteStream::Write(const void*, uint32_t) { dbBreak(); }

bool ResourceByteStream::SetPos(uint32_t position) {
  dbAssert(m_currentPos <= m_streamLen);
  // In a 10-byte stream 9 is accepted, while 10 leaves the position unchanged.
  if (position >= m_streamLen) return false;
  m_currentPos = position;
  return true;
}
