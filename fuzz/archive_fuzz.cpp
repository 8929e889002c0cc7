// Opens arbitrary bytes as an archive file, walks every TOC, folder and file, reads
// every file through its stream and runs the integrity test. Any crash, sanitizer
// report or read past a stream's size is a finding. With the first byte odd, the
// rest of the input gets both hashes recomputed, so that the checks behind the
// header hash are explored; otherwise the rest is the file as it is.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "filesystem/ArchiveImage.h"  // tests/filesystem
#include "filesystem/ArchiveProbe.h"  // tests/filesystem

namespace {

const std::string& ArchivePath() {
  // One file rewritten for every input; TMPDIR=/dev/shm keeps that off the disk.
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/pw-archive-fuzz-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr) std::abort();
    return folder + "/fuzz.big";
  }();
  static const bool removedAtExit = [] {
    return std::atexit([] {
      ::unlink(path.c_str());
      ::rmdir(path.substr(0, path.rfind('/')).c_str());
    }) == 0;
  }();
  (void)removedAtExit;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) != 0) ArchiveImage::Rehash(bytes);
  std::FILE* file = std::fopen(ArchivePath().c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
  ProbeArchive(ArchivePath());
  return 0;
}
