/*
 * Sums the plain and stored sizes over an archive's files, derives kilobytes and a ratio from
 * them, and formats the result as text.
 */
#include "filesystem/ArchiveStatistics.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#include "filesystem/Archive.h"

ArchiveStatistics ArchiveStatistics::Of(const Archive& archive) {
  uint64_t size = 0;
  uint64_t stored = 0;
  for (FileIterator file = archive.File_begin(); file != archive.File_end(); ++file) {
    size += file.GetFileSize();
    stored += file.GetRawFileSize();
  }
  ArchiveStatistics statistics;
  statistics.m_fileName = archive.GetFileName();
  statistics.m_fileCount = archive.GetFileCount();
  statistics.m_sizeBytes = size;
  statistics.m_storedBytes = stored;
  statistics.m_sizeKb = size / 1024;
  statistics.m_storedKb = stored / 1024;
  // 10240 bytes stored as 4096 give 10 / 4 = 2.5. With 1500 bytes stored as 500 the stored
  // kilobytes are 0, so the bytes give 3.0 and no division by zero occurs.
  if (statistics.m_storedKb > 0) {
    statistics.m_ratio = double(statistics.m_sizeKb) / double(statistics.m_storedKb);
  } else if (stored > 0) {
    statistics.m_ratio = double(size) / double(stored);
  }
  return statistics;
}

std::string ArchiveStatistics::Text() const {
  const char* format =
      "%s\nNumber of Files: %" PRIu32 " \t Archive Size: %" PRIu64 "kb \t Compressed Size: %" PRIu64
      "kb\nCompression Ratio: %2.1f:1";
  // The first call only measures; the buffer gets one byte more for the terminator, and a negative
  // result counts as length 0.
  const int length = std::snprintf(nullptr, 0, format, m_fileName.c_str(), m_fileCount, m_sizeKb, m_storedKb, m_ratio);
  std::vector<char> text(size_t(length > 0 ? length : 0) + 1);
  std::snprintf(text.data(), text.size(), format, m_fileName.c_str(), m_fileCount, m_sizeKb, m_storedKb, m_ratio);
  return text.data();
}
