#pragma once

#include "package/PIFileRecord.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace PackerInternalInfo {

// Collects TOC items in file order, each ending with its length or value so that
// TocReader can walk them backwards.
class TocWriter {
 public:
  void WriteInteger(uint32_t value);
  void WriteFlag(bool value) { WriteInteger(value ? 1 : 0); }
  // UTF-16LE code units, then their byte count.
  void WriteString(std::u16string_view text);
  // offset, size, folder, name.
  void WriteRecord(const PIFileRecord& record);

  const std::vector<unsigned char>& Bytes() const { return m_bytes; }

 private:
  std::vector<unsigned char> m_bytes;
};

}  // namespace PackerInternalInfo
