/*
 * Copies bytes to or from one attached block of memory, with a single position shared by Read,
 * Write and SetPos. AttachBuffer must come first, and the mode it is given decides which of Read
 * and Write may follow.
 */
#include "filesystem/RamStream.h"

#include <cstring>

#include "platform/Diag.h"

RamStream::~RamStream() {
  if (m_ownsBuffer) delete[] m_buffer;
}

void RamStream::AttachBuffer(void* buffer, uint32_t size, bool ownsBuffer, int mode) {
  dbAssert(buffer);
  dbAssert(mode == Mode_Read || mode == Mode_Write);
  dbAssert(m_buffer == nullptr);
  m_buffer = static_cast<unsigned char*>(buffer);
  m_size = size;
  m_ownsBuffer = ownsBuffer;
  m_position = 0;
  // The base version is named explicitly because this class's own SetStreamMode only breaks.
  ByteStream::SetStreamMode(mode);
}

void* RamStream::GetBuffer() const {
  dbAssert(m_buffer);
  return m_buffer;
}

uint32_t RamStream::Read(void* buffer, uint32_t count) {
  dbAssert(m_buffer);
  dbAssert(GetStreamMode() == Mode_Read);
  const uint32_t available = m_size - m_position;
  // With 10 bytes attached and the position at 8, a request for 5 copies 2 and returns 2.
  const uint32_t n = count < available ? count : available;
  if (n > 0) std::memcpy(buffer, m_buffer + m_position, n);
  m_position += n;
  return n;
}

uint32_t RamStream::Write(const void* buffer, uint32_t count) {
  dbAssert(m_buffer);
  dbAssert(GetStreamMode() == Mode_Write);
  dbAssert(count <= m_size - m_position);
  if (count > 0) std::memcpy(m_buffer + m_position, buffer, count);
  m_position += count;
  return count;
}

bool RamStream::SetPos(uint32_t position) {
  dbAssert(m_buffer);
  dbAssert(GetStreamMode() != Mode_Write);
  dbAssert(position <= m_size);
  m_position = position;
  return true;
}

uint32_t RamStream::GetSize() {
  // The position equals the bytes written because SetPos asserts against this mode.
  if (GetStreamMode() == Mode_Write) return m_position;
  if (GetStreamMode() == Mode_Read) return m_size;
  dbBreak();
}

void RamStream::SetStreamMode(int) { dbBreak(); }
