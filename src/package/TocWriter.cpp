/*
 * Serialises TOC items into one growing byte buffer, low byte first whatever the host's byte
 * order. Lengths follow their data because TocReader starts at the end.
 */
#include "package/TocWriter.h"

namespace PackerInternalInfo {

void TocWriter::WriteInteger(uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) m_bytes.push_back(static_cast<unsigned char>(value >> shift));
}

void TocWriter::WriteString(std::u16string_view text) {
  for (const char16_t unit : text) {
    m_bytes.push_back(static_cast<unsigned char>(unit));
    m_bytes.push_back(static_cast<unsigned char>(unit >> 8));
  }
  WriteInteger(static_cast<uint32_t>(text.size() * 2));
}

// TocReader::ReadRecord reads these four in exact reverse; change both together.
void TocWriter::WriteRecord(const PIFileRecord& record) {
  WriteInteger(record.offset);
  WriteInteger(record.size);
  WriteString(record.folder);
  WriteString(record.name);
}

}  // namespace PackerInternalInfo
