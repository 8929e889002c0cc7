// Opens arbitrary bytes as an archive and extracts it into a folder that already holds
// a link "a" to a folder outside it, as `extract` and the viewer do. Any crash or
// sanitizer report is a finding, and so is anything that appears outside the
// destination or beside it, or anything but files and folders made inside it. With the first
// byte odd, the rest gets both hashes recomputed, as in archive_fuzz.

#include "FuzzCheck.h"
#include "FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveExtraction.h"
#include "filesystem/ArchiveImage.h"  // tests/filesystem
#include "host/Process.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  host::SetDebugOutputEnabled(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) ArchiveImage::Rehash(bytes);
  const std::string archivePath = FuzzScratchFile("fuzz.big");
  const fs::path folder = fs::path(archivePath).parent_path();
  std::FILE* file = std::fopen(archivePath.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);

  const std::unique_ptr<Archive> archive = OpenArchive(archivePath);
  if (!archive) return 0;
  const fs::path dest = folder / "dest";
  const fs::path outside = folder / "outside";
  fs::remove_all(dest);
  fs::create_directories(outside);
  fs::create_directories(dest);
  // Archive names are lower case; this link stands where a folder "a" would go.
  fs::create_directory_symlink(outside, dest / "a");

  ArchiveExtraction extraction(*archive, dest.string());
  while (extraction.Step() != ArchiveExtraction::Step_Finished) {
  }

  Check(fs::is_empty(outside), "something appeared outside the destination");
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (void)entry;
    ++entries;
  }
  Check(entries == 3, "something appeared beside the destination");
  for (auto it = fs::recursive_directory_iterator(dest); it != fs::recursive_directory_iterator(); ++it) {
    const fs::file_status status = it->symlink_status();
    // A file of the archive called "a" replaces the link; nothing else may be one.
    if (it->path() == dest / "a" && fs::is_symlink(status)) continue;
    Check(!fs::is_symlink(status), "extraction made a link");
    Check(fs::is_regular_file(status) || fs::is_directory(status), "extraction made something else than files");
  }
  return 0;
}
