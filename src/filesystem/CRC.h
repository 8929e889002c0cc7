#pragma once

#include <cstdint>

// Running CRC-32 (reflected polynomial 0xEDB88320), the value zlib's crc32 gives,
// so feeding bytes in pieces equals feeding them at once.
class CRC {
 public:
  void Add(const void* data, uint32_t size);

  uint32_t GetCRC() const { return m_crc; }
  uint32_t GetByteCount() const { return m_count; }

  // The same update on a bare value, for callers that keep their own.
  static uint32_t Update(uint32_t crc, const void* data, uint32_t size);

 private:
  uint32_t m_crc = 0;
  uint32_t m_count = 0;
};
