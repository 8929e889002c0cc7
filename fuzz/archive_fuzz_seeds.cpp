// Writes a few sound archives into the folder given as the argument: the seed
// corpus of archive_fuzz and extract_fuzz (fuzz/seeds), each once with a first byte
// that asks them to recompute the hashes after mutating and once without.

#include <cstdio>
#include <string>

#include "filesystem/ArchiveImage.h"  // tests/filesystem

namespace {

bool WriteSeed(const std::string& folder, const std::string& name, const std::string& bytes) {
  bool ok = true;
  for (char mode : {'\x00', '\x01'}) {
    std::FILE* file = std::fopen((folder + "/" + name + (mode ? "-rehashed" : "-plain")).c_str(), "wb");
    if (file == nullptr) return false;
    ok &= std::fputc(mode, file) != EOF && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok &= std::fclose(file) == 0;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s folder\n", argv[0]);
    return 2;
  }
  std::string text;
  for (int i = 0; text.size() < 3000; ++i) text += "row " + std::to_string(i * 31 % 97) + ";";
  const std::string folder = argv[1];
  bool ok = WriteSeed(folder, "one-file.big", ArchiveImage::Compose({{"Main", "Data", {{"a.txt", "hello"}}}}).bytes);
  ok &= WriteSeed(folder, "all-types.big",
                  ArchiveImage::Compose({{"Art", "Data",
                                          {{"readme.txt", "hi"},
                                           {"tex\\grass.tga", text, FCT_StreamCompress},
                                           {"tex\\sky\\blue.tga", text.substr(0, 900), FCT_BufferCompress},
                                           {"tex\\empty.bin", "", FCT_StreamCompress}}},
                                         {"Sound", "Snd", {{"fx\\boom.wav", text.substr(50, 400), FCT_StreamCompress}}}})
                      .bytes);
  // Files below "a", where extract_fuzz plants a link to a folder outside.
  ok &= WriteSeed(folder, "folder-a.big",
                  ArchiveImage::Compose({{"Main", "Data", {{"a\\x.txt", "below a"}, {"a\\b\\y.txt", text.substr(0, 300),
                                                                                          FCT_StreamCompress}}}})
                      .bytes);
  return ok ? 0 : 1;
}
