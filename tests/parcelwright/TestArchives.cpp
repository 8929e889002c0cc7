/*
 * Builds real archives from sources written to disk, and damages chosen bytes in finished ones.
 * Both damage functions open the archive to work out an offset, close it, and then rewrite the
 * whole file with one byte changed. They differ in the hashes: one leaves them stale, the other
 * recomputes them.
 */
#include "TestArchives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveImage.h"

namespace {

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

}  // namespace

std::string MakeArchive(const TempFolder& folder, const std::string& name, const std::vector<ArchiveSource>& files) {
  const std::string archivePath = folder / name;
  ArchiveBuilder builder(archivePath, u"Test Archive");
  std::vector<std::string> tocs;
  for (const ArchiveSource& file : files) {
    if (std::find(tocs.begin(), tocs.end(), file.toc) == tocs.end()) {
      tocs.push_back(file.toc);
      const std::string root = folder.MakeFolder("sources/" + file.toc);
      // The builder has to number TOCs as tocs does, since the position found there is passed to
      // AddFile.
      EXPECT_EQ(builder.AddTOC(file.toc, file.toc, root), int(tocs.size()) - 1);
    }
    const int toc = int(std::find(tocs.begin(), tocs.end(), file.toc) - tocs.begin());
    const std::string path = folder.Write("sources/" + file.toc + "/" + file.path, file.content);
    EXPECT_TRUE(builder.AddFile(toc, path, file.ct)) << path;
  }
  bool success = false;
  float progress = 0;
  std::string text;
  // The call does the work and returns true while more is left; success and text are read after
  // the last step.
  while (builder.BuildStep(success, progress, text)) {
  }
  EXPECT_TRUE(success) << text;
  return archivePath;
}

void DamageFileData(const std::string& archivePath) {
  uint64_t at = 0;
  {
    // The inner block closes the archive before the file is rewritten.
    const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
    ASSERT_TRUE(archive);
    ASSERT_NE(archive->File_begin().GetRawFileSize(), 0u);
    at = uint64_t(archive->GetHeader().DataOffset) + archive->File_begin().GetEntry().DataOffset;
  }
  std::string bytes = ReadWholeFile(archivePath);
  bytes[at] = char(bytes[at] ^ 0x5A);
  WriteWholeFile(archivePath, bytes);
}

void DamageFileCRC(const std::string& archivePath, unsigned fileIndex) {
  uint64_t crcAt = 0;
  {
    const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
    ASSERT_TRUE(archive);
    const FileEntry& entry = archive->FileAt(fileIndex).GetEntry();
    // The CRC stands in the header in front of the file's data: back by the header's size, then
    // past the name and 4 more bytes.
    crcAt = uint64_t(archive->GetHeader().DataOffset) + entry.DataOffset - FileDataHeader::Size + FileDataHeader::NameSize + 4;
  }
  std::string bytes = ReadWholeFile(archivePath);
  bytes[crcAt] = char(bytes[crcAt] ^ 0x01);
  // Has to follow the change and precede the write, or the whole-file hash would fail as well.
  ArchiveImage::Rehash(bytes);
  WriteWholeFile(archivePath, bytes);
}
