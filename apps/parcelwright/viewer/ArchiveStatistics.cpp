/*
 * Adds up the sizes of an archive's files and formats them with the name, file count and
 * compression ratio as one text.
 */
#include "viewer/ArchiveStatistics.h"

#include <cstdio>

#include "filesystem/Archive.h"

std::string ArchiveStatisticsText(const Archive& archive) {
  uint32_t fileSize = 0;
  uint32_t rawSize = 0;
  for (FileIterator file = archive.File_begin(); file != archive.File_end(); ++file) {
    fileSize += file.GetFileSize();
    rawSize += file.GetRawFileSize();
  }
  const uint32_t fileKb = fileSize / 1024;
  const uint32_t rawKb = rawSize / 1024;
  // Below one stored kilobyte the bytes give the ratio; an archive that stores
  // nothing has the ratio 1.
  double ratio = 1.0;
  // The ratio comes from the whole kilobytes that are shown: 3000 and 1500 bytes become 2 and 1,
  // giving 2.0. With 3000 and 1000 bytes rawKb is 0, so the bytes give 3.0.
  if (rawKb > 0) {
    ratio = double(fileKb) / double(rawKb);
  } else if (rawSize > 0) {
    ratio = double(fileSize) / double(rawSize);
  }
  char text[1024];
  std::snprintf(text, sizeof text,
                "%s\nNumber of Files: %d \t Archive Size: %dkb \t Compressed Size: %dkb\nCompression Ratio: %2.1f:1",
                archive.GetFileName().c_str(), int(archive.GetFileCount()), int(fileKb), int(rawKb), ratio);
  return text;
}
