#pragma once

#include "filesystem/ByteStream.h"

// A read-only stream over bytes compiled into the program (not owned).
class ResourceByteStream : public ByteStream {
 public:
  ResourceByteStream(const unsigned char* data, uint32_t length);

  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override {}
  // The end position itself is refused.
  bool SetPos(uint32_t position) override;
  uint32_t GetPos() override { return m_currentPos; }
  uint32_t GetSize() override { return m_streamLen; }

 private:
  const unsigned char* m_data;
  uint32_t m_streamLen;
  uint32_t m_currentPos = 0;
};
