#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveBuilderTestSupport.h"
#include "filesystem/ByteStream.h"
#include "filesystem/DiagCapture.h"
#include "host/HostPath.h"
#include "platform/Diag.h"
#include "support/TempFolder.h"

namespace {

using namespace builder_test;

struct SourceFile {
  int toc;
  const char* path;  // below the TOC's root, as spelled on disk
  size_t size;
  int type;
  bool inPieces;  // also read back one byte at a time
};

// Two TOCs, nested folders, mixed-case names, empty files, files of exactly one and
// two compression chunks and one of several megabytes, in all three storage types.
const SourceFile kTree[] = {
    {0, "Readme.TXT", 1000, ArchiveBuilder::CT_Store, true},
    {0, "Empty.dat", 0, ArchiveBuilder::CT_StreamCompress, true},
    {0, "Textures/Grass.TGA", 16384, ArchiveBuilder::CT_StreamCompress, true},
    {0, "Textures/Stone.tga", 32768, ArchiveBuilder::CT_CompressBuffer, true},
    {0, "Textures/Hi/Res/Big.bin", 4 << 20, ArchiveBuilder::CT_StreamCompress, false},
    {0, "Models/Ship.MDL", 32768, ArchiveBuilder::CT_Store, false},
    {0, "Models/exact.raw", 16384, ArchiveBuilder::CT_CompressBuffer, false},
    {1, "Music/Theme.ogg", 3 << 20, ArchiveBuilder::CT_Store, false},
    {1, "FX/Boom.wav", 70000, ArchiveBuilder::CT_CompressBuffer, false},
    {1, "FX/empty_store.wav", 0, ArchiveBuilder::CT_Store, true},
    {1, "FX/empty_buffer.wav", 0, ArchiveBuilder::CT_CompressBuffer, true},
};
const char* const kRoots[] = {"Art", "Sound"};

std::string ArchivePathOf(const char* path) {
  std::string name = host::ToLowerAscii(path);
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Half text, half noise, so that large files have both kinds of content.
std::string ContentOf(const SourceFile& file, uint32_t seed) {
  return MakeContent(file.size / 2, seed, true) + MakeContent(file.size - file.size / 2, seed + 1, false);
}

std::string ReadInPieces(ByteStream& stream, uint32_t piece) {
  std::string out;
  char buffer[64];
  for (;;) {
    const uint32_t n = stream.Read(buffer, piece);
    if (n == 0) return out;
    out.append(buffer, n);
  }
}

TEST(ArchiveRoundTripTest, EveryFileReadsBackAsItsSource) {
  TempFolder tmp;
  std::vector<std::string> sources;
  ArchiveBuilder builder(tmp / "round.big", u"Round Trip");
  for (int t = 0; t < 2; ++t) ASSERT_EQ(builder.AddTOC(kRoots[t], kRoots[t], tmp.MakeFolder(kRoots[t])), t);
  for (const SourceFile& file : kTree) {
    sources.push_back(ContentOf(file, static_cast<uint32_t>(sources.size())));
    tmp.Write(std::string(kRoots[file.toc]) + "/" + file.path, sources.back());
    ASSERT_TRUE(builder.AddFile(file.toc, file.path, file.type)) << file.path;
  }
  ASSERT_TRUE(RunBuild(builder).success);

  auto archive = OpenArchive(tmp / "round.big");
  ASSERT_TRUE(archive);
  // Every file of every TOC by its archive path, found by walking the folders.
  std::map<std::pair<int, std::string>, FileIterator> found;
  int toc = 0;
  for (TOCIterator t = archive->TOC_begin(); !(t == archive->TOC_end()); ++t, ++toc) {
    for (FolderIterator folder = t.Folder_begin(); !(folder == t.Folder_end()); ++folder) {
      const std::string prefix = *folder.GetName() ? std::string(folder.GetName()) + "\\" : "";
      for (FileIterator f = folder.File_begin(); !(f == folder.File_end()); ++f) found[{toc, prefix + f.GetName()}] = f;
    }
  }
  EXPECT_EQ(found.size(), std::size(kTree));

  const DiagCapture quiet;  // keeps the re-winding warnings out of the test output
  for (size_t i = 0; i < std::size(kTree); ++i) {
    const SourceFile& file = kTree[i];
    const std::string& source = sources[i];
    SCOPED_TRACE(file.path);
    const auto it = found.find({file.toc, ArchivePathOf(file.path)});
    ASSERT_NE(it, found.end());
    EXPECT_EQ(it->second.GetFileSize(), source.size());
    EXPECT_EQ(it->second.GetCompressionType(), file.type);

    ByteStreamPtr whole = archive->OpenStream(it->second);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->GetSize(), source.size());
    std::string contents(source.size(), '\0');
    EXPECT_EQ(whole->Read(contents.data(), static_cast<uint32_t>(contents.size())), source.size());
    EXPECT_EQ(contents, source);
    EXPECT_EQ(whole->Read(contents.data(), 1), 0u);

    // Backwards to a third of the file, then on to its end.
    const uint32_t third = static_cast<uint32_t>(source.size() / 3);
    EXPECT_TRUE(whole->SetPos(third));
    EXPECT_EQ(ReadInPieces(*whole, 64), source.substr(third));

    if (file.inPieces) {
      ByteStreamPtr pieces = archive->OpenStream(it->second);
      ASSERT_TRUE(pieces);
      EXPECT_EQ(ReadInPieces(*pieces, 1), source);
    }
  }

  // The archive is closed at the end of the test: a handle still lent out would stop it.
  EXPECT_TRUE(archive->TestArchive());
}

}  // namespace
