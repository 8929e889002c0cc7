// Opens arbitrary bytes as an archive file, walks every TOC, folder and file, reads
// every file through its stream and runs the integrity test. Any crash, sanitizer
// report or read past a stream's size is a finding. With the first byte odd, the
// rest of the input gets both hashes recomputed, so that the checks behind the
// header hash are explored; otherwise the rest is the file as it is.

#include "FuzzScratchFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "filesystem/ArchiveImage.h"  // tests/filesystem
#include "filesystem/ArchiveProbe.h"  // tests/filesystem

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) ArchiveImage::Rehash(bytes);
  std::FILE* file = std::fopen(FuzzScratchFile("fuzz.big").c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
  ProbeArchive(FuzzScratchFile("fuzz.big"));
  return 0;
}
