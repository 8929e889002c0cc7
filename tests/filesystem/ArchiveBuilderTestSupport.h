#pragma once

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveFormat.h"
#include "platform/Diag.h"
#include "support/TempFolder.h"

// Helpers for the archive writer's tests: a driver that runs a build to its end, and
// a decoder of the tables of a written archive.
namespace builder_test {

inline constexpr uint32_t kARCI = DiagCategory("ARCI");
inline constexpr uint32_t kARCW = DiagCategory("ARCW");
inline constexpr uint32_t kARCE = DiagCategory("ARCE");

// libdeflate level 9 over the whole source: the stored bytes of a file held in memory.
inline std::string WholeDeflate(const std::string& source) {
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(9);
  std::string out(libdeflate_zlib_compress_bound(compressor, source.size()), '\0');
  out.resize(libdeflate_zlib_compress(compressor, source.data(), source.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

// What a build reported, step by step.
struct BuildRun {
  bool success = false;
  std::vector<float> progress;
  std::vector<std::string> texts;
};

// Runs BuildStep until the build ends (at most `steps` calls when given).
inline BuildRun RunBuild(ArchiveBuilder& builder, size_t steps = 1000000) {
  BuildRun run;
  for (size_t i = 0; i < steps; ++i) {
    float progress = -1;
    std::string text = "stale";
    const bool more = builder.BuildStep(run.success, progress, text);
    run.progress.push_back(progress);
    run.texts.push_back(text);
    if (!more) break;
  }
  return run;
}

// The decoded tables of an archive file, read straight from its bytes.
struct BuiltArchive {
  std::string bytes;
  ArchiveHeader header;
  ArchiveRoot root;
  std::vector<TOCEntry> tocs;
  std::vector<FolderEntry> folders;
  std::vector<FileEntry> files;
  std::string stringDB;

  static BuiltArchive Read(const std::string& path) {
    BuiltArchive image;
    image.bytes = ReadWholeFile(path);
    if (image.bytes.size() < ArchiveHeader::Size + ArchiveRoot::Size) {
      ADD_FAILURE() << "archive too short: " << path;
      return image;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(image.bytes.data());
    image.header = ArchiveHeader::Decode(data);
    const uint8_t* dh = data + ArchiveHeader::Size;
    image.root = ArchiveRoot::Decode(dh);
    for (uint32_t i = 0; i < image.root.TOCCount; ++i) {
      image.tocs.push_back(TOCEntry::Decode(dh + image.root.TOCOffset + i * TOCEntry::Size));
    }
    for (uint32_t i = 0; i < image.root.FolderCount; ++i) {
      image.folders.push_back(FolderEntry::Decode(dh + image.root.FolderOffset + i * FolderEntry::Size));
    }
    for (uint32_t i = 0; i < image.root.FileCount; ++i) {
      image.files.push_back(FileEntry::Decode(dh + image.root.FileOffset + i * FileEntry::Size));
    }
    image.stringDB = image.bytes.substr(ArchiveHeader::Size + image.root.StringDBOffset,
                                        image.header.DataHeaderSize - image.root.StringDBOffset);
    return image;
  }

  std::string Name(uint32_t offset) const { return std::string(stringDB.c_str() + offset); }
  FileDataHeader DataHeaderOf(const FileEntry& file) const {
    const size_t at = header.DataOffset + file.DataOffset - FileDataHeader::Size;
    return FileDataHeader::Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + at);
  }
  std::string StoredBytes(const FileEntry& file) const {
    return bytes.substr(header.DataOffset + file.DataOffset, file.StoredLength);
  }
  // The file's contents, inflated with zlib itself for the compressed types.
  std::string Contents(const FileEntry& file) const {
    const std::string stored = StoredBytes(file);
    if (file.CT == FCT_Store || file.FileLength == 0) return stored;
    std::string out(file.FileLength, '\0');
    uLongf length = file.FileLength;
    const int r = uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                             reinterpret_cast<const Bytef*>(stored.data()), stored.size());
    EXPECT_EQ(r, Z_OK);
    out.resize(length);
    return out;
  }
  // The entry of the file called name (with its folder, "a\\b.txt") in the given TOC.
  const FileEntry* Find(size_t toc, std::string_view path) const {
    for (uint32_t f = tocs[toc].FirstFolder; f < tocs[toc].FolderEnd; ++f) {
      const std::string folder = Name(folders[f].Name);
      for (uint32_t i = folders[f].FirstFile; i < folders[f].FileEnd; ++i) {
        const std::string name = folder.empty() ? Name(files[i].Name) : folder + "\\" + Name(files[i].Name);
        if (name == path) return &files[i];
      }
    }
    return nullptr;
  }
};

inline uint32_t Crc32Of(std::string_view bytes) {
  return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Deterministic bytes: text-like runs when compressible, noise otherwise.
inline std::string MakeContent(size_t size, uint32_t seed, bool compressible = true) {
  std::string out(size, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    out[i] = compressible ? static_cast<char>("abcdefgh  \n"[(x >> 24) % 11]) : static_cast<char>(x >> 24);
  }
  return out;
}

}  // namespace builder_test
