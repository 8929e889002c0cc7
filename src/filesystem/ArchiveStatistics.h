#pragma once

#include <cstdint>
#include <string>

class Archive;

// The figures of the archive viewer's statistics panel. Sizes are summed in 64 bits,
// so archives whose files add up to more than 4 GiB are not misreported.
struct ArchiveStatistics {
  std::string m_fileName;  // the name the archive was opened under
  uint32_t m_fileCount = 0;
  uint64_t m_sizeBytes = 0;    // uncompressed
  uint64_t m_storedBytes = 0;  // as stored
  uint64_t m_sizeKb = 0;    // uncompressed, whole kilobytes
  uint64_t m_storedKb = 0;  // as stored, whole kilobytes
  // Size over stored size in kilobytes; below one stored kilobyte the bytes decide,
  // and an archive that stores nothing has the ratio 1.
  double m_ratio = 1.0;

  static ArchiveStatistics Of(const Archive& archive);
  // "%s\nNumber of Files: %d \t Archive Size: %dkb \t Compressed Size: %dkb\nCompression Ratio: %2.1f:1"
  std::string Text() const;
};
