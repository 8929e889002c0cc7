#include "filesystem/CRC.h"

#include <libdeflate.h>

#include "platform/Diag.h"

// libdeflate's CRC-32 is zlib's, folded with carry-less multiplication where the
// processor has it: several times the speed of a table walk.
uint32_t CRC::Update(uint32_t crc, const void* data, uint32_t size) { return libdeflate_crc32(crc, data, size); }

void CRC::Add(const void* data, uint32_t size) {
  dbAssert(data);
  dbAssert(size > 0);
  m_crc = Update(m_crc, data, size);
  m_count += size;
}
