/*
 * Passes a project's TOCs and files to the archive writer, resolving each file's storage type on
 * the way.
 */
#include "project/FeedWriter.h"

#include "filesystem/ArchiveBuilder.h"
#include "project/ArchiveMemImage.h"

namespace {

constexpr size_t kArchiveNameBufferUnits = 128;

}  // namespace

std::u16string WriterArchiveName(std::u16string name) {
  // 127 units still fit beside the terminator; 128 do not.
  if (name.size() >= kArchiveNameBufferUnits) name.clear();
  return name;
}

bool FeedWriter(const ArchiveMemImage& image, ArchiveBuilder& builder) {
  // The writer cannot build an archive without a TOC.
  if (image.GetTOCCount() == 0) return false;
  for (size_t i = 0; i < image.GetTOCCount(); ++i) {
    const ProjectTOC& toc = *image.GetTOC(i);
    const int writerTOC = builder.AddTOC(toc.m_name, toc.m_alias, toc.m_rootPath);
    if (writerTOC < 0) return false;
    // Files go in under the writer's own TOC number, while storage is looked up by the image's
    // index.
    toc.m_rootFolder.ForEachFile(
        [&](const ProjectFile& file) { builder.AddFile(writerTOC, file.m_path, image.GetStorage(i, file)); });
  }
  return true;
}
