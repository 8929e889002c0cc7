/*
 * Drives the archive reader through its iterators, streams and self-test, turning the outcome into
 * a ProbeResult. Broken expectations go through Require, which aborts the process instead of
 * returning a result.
 */
#include "ArchiveProbe.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "filesystem/Archive.h"

namespace {

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "archive probe: %s\n", what);
  std::abort();
}

// Subfolders before files, recursively, as the viewer fills its tree.
size_t WalkFolder(const FolderIterator& folder, int depth) {
  // Bounds the recursion, so a folder that leads back to itself ends in a message and not in a
  // stack overflow.
  Require(depth < 1024, "folder tree too deep");
  size_t names = std::string(folder.GetName()).size();
  for (FolderIterator sub = folder.Folder_begin(); !(sub == folder.Folder_end()); ++sub) names += WalkFolder(sub, depth + 1);
  for (FileIterator file = folder.File_begin(); !(file == folder.File_end()); ++file)
    names += std::string(file.GetName()).size() + file.GetCompressionType();
  return names;
}

}  // namespace

ProbeResult ProbeArchive(const std::string& path) {
  std::unique_ptr<Archive> archive = OpenArchive(path);
  if (!archive) return ProbeResult::Refused;

  for (TOCIterator toc = archive->TOC_begin(); !(toc == archive->TOC_end()); ++toc) {
    WalkFolder(toc.Folder_begin(), 0);
    // Visits the same folders again as a flat range, apart from the tree links.
    for (FolderIterator folder = toc.Folder_begin(); !(folder == toc.Folder_end()); ++folder) folder.GetName();
  }
  std::vector<char> buffer(8192);
  for (FileIterator file = archive->File_begin(); !(file == archive->File_end()); ++file) {
    ByteStreamPtr stream = archive->OpenStream(file);
    // A file without a stream is skipped; the verdict is left to TestArchive.
    if (!stream) continue;
    const uint32_t size = stream->GetSize();
    // 64 bits wide, so an overlong stream cannot wrap the sum back below size.
    uint64_t total = 0;
    while (uint32_t got = stream->Read(buffer.data(), uint32_t(buffer.size()))) {
      Require(got <= buffer.size(), "read past the buffer");
      total += got;
    }
    // Delivering fewer bytes than size is allowed here.
    Require(total <= size, "stream delivered more than its size");
  }
  return archive->TestArchive() ? ProbeResult::Passed : ProbeResult::Reported;
}
