#pragma once

#include "package/PIFileRecord.h"

#include <cstdint>
#include <string>

namespace host {
class File;
}

namespace PackerInternalInfo {

// Walks a package's TOC backwards from the end of the file: every item ends with
// its length or value. Each read is checked against the bytes left before it, so a
// damaged length throws "Unpacker file is corrupted" instead of reaching outside
// the file or allocating more than it holds.
class TocReader {
 public:
  // distance: bytes between the end of the TOC and the end of the file.
  TocReader(host::File& file, uint64_t fileSize, uint64_t distance);

  uint32_t ReadInteger();
  // Any non-zero value is set.
  bool ReadFlag();
  // Cut at a zero code unit.
  std::u16string ReadString();
  // name, folder, size, offset: a record written backwards.
  PIFileRecord ReadRecord();

  // Position of the lowest byte read so far: the start of the TOC once it is read.
  uint64_t Start() const { return m_fileSize - m_distance; }

 private:
  void ReadBefore(void* buffer, uint64_t count);

  host::File& m_file;
  uint64_t m_fileSize;
  uint64_t m_distance;
};

}  // namespace PackerInternalInfo
