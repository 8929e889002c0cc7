#pragma once

#include "filesystem/ByteStream.h"

// A stream over a memory buffer. The mode is fixed by AttachBuffer: reading up to
// the attached size, or writing into at most that many bytes.
class RamStream : public ByteStream {
 public:
  RamStream() = default;
  ~RamStream() override;

  // An owned buffer must come from new unsigned char[]; it is freed with the stream.
  void AttachBuffer(void* buffer, uint32_t size, bool ownsBuffer, int mode);
  void* GetBuffer() const;

  uint32_t Read(void* buffer, uint32_t count) override;
  uint32_t Write(const void* buffer, uint32_t count) override;
  void Flush() override {}
  bool SetPos(uint32_t position) override;
  uint32_t GetPos() override { return m_position; }
  // Bytes written in Mode_Write, the attached size in Mode_Read.
  uint32_t GetSize() override;
  void SetStreamMode(int NewMode) override;
  virtual const char* GetClassName() const { return "RamStream"; }

 private:
  unsigned char* m_buffer = nullptr;
  uint32_t m_size = 0;
  bool m_ownsBuffer = false;
  uint32_t m_position = 0;
};
