/*
 * Builds small archives with ArchiveBuilder in a temporary folder and decodes the written bytes
 * again. A test writes its sources under tmp, registers their folder with AddTOC, adds files
 * against the index AddTOC returned, and calls RunBuild, which repeats BuildStep until it returns
 * false. BuiltArchive then reads the tables straight from the file, while RunBuild's record holds
 * the progress and texts. Compressed data is compared with streams made by zlib or libdeflate
 * directly, so the expected bytes do not come from the builder.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveBuilderTestSupport.h"
#include "filesystem/ArchiveFormat.h"
#include "filesystem/DiagCapture.h"
#include "filesystem/MD5.h"
#include "host/FileSystem.h"
#include "support/TempFolder.h"

namespace {

using namespace builder_test;

// The key goes in through the constructor, before the bytes are added. Both hashes in the archive
// header are recomputed this way, each with its own key constant.
MD5::Digest KeyedDigest(std::string_view key, std::string_view bytes) {
  MD5 md5(key);
  md5.Add(bytes.data(), bytes.size());
  return md5.Final();
}

// zlib level 9 with the source fed in 16384-byte chunks, the last one finishing: the
// stored bytes of a file too long to be held in memory.
std::string ReferenceDeflate(const std::string& source) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, 9), Z_OK);
  std::string out;
  char buffer[16384];
  size_t done = 0;
  // A do loop, so that an empty source still makes one finishing pass and yields a complete empty
  // stream. A source of 32768 bytes takes two passes, the second already with Z_FINISH, so no
  // extra empty call follows.
  do {
    const size_t chunk = std::min<size_t>(16384, source.size() - done);
    const bool last = done + chunk == source.size();
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source.data() + done));
    z.avail_in = static_cast<uInt>(chunk);
    // A completely filled buffer may mean that zlib still holds output, so deflate is called again
    // until some space stays free.
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
    done += chunk;
  } while (done < source.size());
  deflateEnd(&z);
  return out;
}

TEST(ArchiveBuilderTest, OneFileInTheRootGivesTheSmallestLayout) {
  TempFolder tmp;
  const std::string content = "grass, green and wet";
  // Opened with the spelling given: the lower-case archive name does not exist on disk.
  const std::string source = tmp.Write("Data/Grass.TGA", content);
  const std::string target = tmp / "out.big";
  ArchiveBuilder builder(target, u"Test Archive");
  ASSERT_EQ(builder.AddTOC("Textures", "Data", tmp / "Data"), 0);
  ASSERT_TRUE(builder.AddFile(0, source, ArchiveBuilder::CT_Store));
  ASSERT_TRUE(RunBuild(builder).success);

  const BuiltArchive a = BuiltArchive::Read(target);
  EXPECT_EQ(a.bytes.substr(0, 8), "_ARCHIVE");
  EXPECT_EQ(a.header.Version, 2u);
  EXPECT_EQ(std::u16string(a.header.ArchiveName), u"Test Archive");
  EXPECT_EQ(a.root.TOCCount, 1);
  EXPECT_EQ(a.root.FolderCount, 1);
  EXPECT_EQ(a.root.FileCount, 1);
  EXPECT_EQ(a.root.StringDBCount, 2);
  // The length is passed because the leading null would otherwise end the literal at once: 1 + 9 +
  // 1 = 11 bytes. Offset 0 is the root folder's empty name, offset 1 the file name.
  EXPECT_EQ(a.stringDB, std::string("\0grass.tga\0", 11));
  // Root, one TOC entry, one folder entry, one file entry and the string bytes make 202, so the
  // data area begins at 180 + 202 = 382.
  EXPECT_EQ(a.header.DataHeaderSize, 24u + 138 + 12 + 17 + 11);
  EXPECT_EQ(a.header.DataOffset, 180 + a.header.DataHeaderSize);

  EXPECT_STREQ(a.tocs[0].Name, "Textures");
  EXPECT_STREQ(a.tocs[0].Alias, "Data");
  EXPECT_EQ(a.tocs[0].FirstFolder, 0);
  EXPECT_EQ(a.tocs[0].FolderEnd, 1);
  EXPECT_EQ(a.tocs[0].FirstFile, 0);
  EXPECT_EQ(a.tocs[0].FileEnd, 1);
  EXPECT_EQ(a.tocs[0].RootFolder, 0);
  EXPECT_EQ(a.folders[0].Name, 0u);
  EXPECT_EQ(a.folders[0].FirstSubFolder, a.folders[0].SubFolderEnd);
  EXPECT_EQ(a.folders[0].FirstFile, 0);
  EXPECT_EQ(a.folders[0].FileEnd, 1);

  const FileEntry& file = a.files[0];
  EXPECT_EQ(a.Name(file.Name), "grass.tga");
  EXPECT_EQ(file.CT, FCT_Store);
  // Offsets count from the header's DataOffset and point at the contents, behind the file's own
  // 264-byte FileDataHeader. The first file therefore starts at 264, not at 0.
  EXPECT_EQ(file.DataOffset, 264u);
  EXPECT_EQ(file.StoredLength, content.size());
  EXPECT_EQ(file.FileLength, content.size());
  EXPECT_EQ(a.StoredBytes(file), content);
  const FileDataHeader dataHeader = a.DataHeaderOf(file);
  EXPECT_STREQ(dataHeader.Name, "grass.tga");
  EXPECT_EQ(dataHeader.CRC, Crc32Of(content));
  EXPECT_EQ(dataHeader.ModificationTime, static_cast<uint32_t>(host::ModificationTimeOf(source)));
  // 382 + 264 + 20 = 666 bytes: nothing follows the last file's contents.
  EXPECT_EQ(a.bytes.size(), a.header.DataOffset + 264 + content.size());

  const std::string_view all(a.bytes);
  // Both hashes start after the 180-byte header that stores them, so filling them in does not
  // change what they cover. The file hash runs to the end of the archive, the header hash stops
  // where the data area begins.
  const MD5::Digest fileHash = KeyedDigest(kFileHashKey, all.substr(180));
  const MD5::Digest headerHash = KeyedDigest(kHeaderHashKey, all.substr(180, a.header.DataHeaderSize));
  EXPECT_TRUE(std::equal(fileHash.begin(), fileHash.end(), a.header.FileHash));
  EXPECT_TRUE(std::equal(headerHash.begin(), headerHash.end(), a.header.HeaderHash));
}

// Tables and data area are ordered independently. deep.txt is added third and its contents come
// third in the data, yet it is the fourth entry of the file table, behind the two root files and
// the one in "c".
TEST(ArchiveBuilderTest, EntriesAreSortedWhileDataKeepsTheOrderOfAdding) {
  TempFolder tmp;
  const std::vector<std::string> added = {"z.txt", "a.txt", "m/b/deep.txt", "m/b/Upper.txt", "c/one.txt"};
  for (size_t i = 0; i < added.size(); ++i)
    tmp.Write("Data/" + added[i], added[i] == "a.txt" ? "" : MakeContent(100 + i, i));
  tmp.Write("More/k.txt", "k");
  const std::string target = tmp / "out.big";
  ArchiveBuilder builder(target, u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", tmp / "Data"), 0);
  ASSERT_EQ(builder.AddTOC("Second", "More", tmp / "More"), 1);
  for (const std::string& path : added) ASSERT_TRUE(builder.AddFile(0, path, ArchiveBuilder::CT_Store)) << path;
  ASSERT_TRUE(builder.AddFile(1, "k.txt", ArchiveBuilder::CT_StreamCompress));
  ASSERT_TRUE(RunBuild(builder).success);

  const BuiltArchive a = BuiltArchive::Read(target);
  struct ExpectedFolder {
    const char* name;
    uint16_t firstSub, subEnd, firstFile, fileEnd;
  };
  // "m" holds no file of its own; the second TOC continues both ranges.
  const ExpectedFolder folders[] = {
      {"", 1, 3, 0, 2}, {"c", 3, 3, 2, 3}, {"m", 3, 4, 3, 3}, {"m\\b", 4, 4, 3, 5}, {"", 5, 5, 5, 6},
  };
  // Stops on a wrong count, before the loop uses the archive's own count to index the expected
  // array.
  ASSERT_EQ(a.folders.size(), std::size(folders));
  for (size_t i = 0; i < a.folders.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.Name(a.folders[i].Name), folders[i].name);
    EXPECT_EQ(a.folders[i].FirstSubFolder, folders[i].firstSub);
    EXPECT_EQ(a.folders[i].SubFolderEnd, folders[i].subEnd);
    EXPECT_EQ(a.folders[i].FirstFile, folders[i].firstFile);
    EXPECT_EQ(a.folders[i].FileEnd, folders[i].fileEnd);
  }
  const std::vector<std::string> fileOrder = {"a.txt", "z.txt", "one.txt", "deep.txt", "upper.txt", "k.txt"};
  ASSERT_EQ(a.files.size(), fileOrder.size());
  for (size_t i = 0; i < a.files.size(); ++i) EXPECT_EQ(a.Name(a.files[i].Name), fileOrder[i]);
  EXPECT_EQ(a.tocs[1].FirstFolder, 4);
  EXPECT_EQ(a.tocs[1].FolderEnd, 5);
  EXPECT_EQ(a.tocs[1].FirstFile, 5);
  EXPECT_EQ(a.tocs[1].FileEnd, 6);

  // Data area in the order of adding, each header right after the previous data.
  const std::vector<const FileEntry*> written = {a.Find(0, "z.txt"),          a.Find(0, "a.txt"),
                                                 a.Find(0, "m\\b\\deep.txt"), a.Find(0, "m\\b\\upper.txt"),
                                                 a.Find(0, "c\\one.txt"),     a.Find(1, "k.txt")};
  // Worked through: z.txt at 264, a.txt at 264 + 100 + 264 = 628, deep.txt at 628 + 0 + 264 = 892.
  // The empty a.txt has a header too, so it still moves the next file on.
  uint32_t expectedOffset = 264;
  for (const FileEntry* file : written) {
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->DataOffset, expectedOffset) << a.Name(file->Name);
    expectedOffset += file->StoredLength + 264;
  }
  EXPECT_EQ(a.Find(0, "a.txt")->StoredLength, 0u);
  // The loop has also counted a header for a file after the last one, which is taken off again.
  EXPECT_EQ(a.bytes.size(), a.header.DataOffset + expectedOffset - 264);
  EXPECT_EQ(a.Contents(*a.Find(0, "m\\b\\upper.txt")), tmp.Read("Data/m/b/Upper.txt"));
  EXPECT_EQ(a.Contents(*a.Find(1, "k.txt")), "k");
}

TEST(ArchiveBuilderTest, StepsReportProgressTextsAndCategoryLines) {
  TempFolder tmp;
  ArchiveBuilder builder(tmp / "out.big", u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", tmp.MakeFolder("Data")), 0);
  const int types[] = {ArchiveBuilder::CT_Store, ArchiveBuilder::CT_StreamCompress, ArchiveBuilder::CT_CompressBuffer,
                       ArchiveBuilder::CT_Store};
  for (int i = 0; i < 4; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    tmp.Write("Data/" + name, "x");
    ASSERT_TRUE(builder.AddFile(0, name, types[i]));
  }
  DiagCapture capture;
  const BuildRun run = RunBuild(builder);
  ASSERT_TRUE(run.success);

  // While files are written the value is 0.05 + 0.9 * i / 4 for file i, reaching 0.95 once the
  // four are done. RunBuild records one value and one text per step, so the lists line up by
  // index: 0.275 belongs to 'f1.txt'.
  const std::vector<float> progress = {0, 0, 0.1f, 0.05f, 0.05f, 0.275f, 0.5f, 0.725f, 0.95f, 1.0f};
  ASSERT_EQ(run.progress.size(), progress.size());
  for (size_t i = 0; i < progress.size(); ++i) EXPECT_FLOAT_EQ(run.progress[i], progress[i]) << "step " << i;
  const std::vector<std::string> texts = {"Opening File...",
                                          "Writing Archive Header...",
                                          "Writing Files to Archive...",
                                          "",
                                          "Writing File: 'f0.txt'",
                                          "Writing File: 'f1.txt'",
                                          "Writing File: 'f2.txt'",
                                          "Writing File: 'f3.txt'",
                                          "Calculating Archive Hash...",
                                          ""};
  EXPECT_EQ(run.texts, texts);

  // Names are padded to 80 columns before the tab: 6 + 74 here, 8 + 72 for the heading.
  const std::string pad(80 - 6, ' ');
  const std::vector<std::string> lines = {"Writing Archive Header",
                                          "Writing Archive Root Info",
                                          "Writing TOC Entries",
                                          "Writing Folder Entries",
                                          "Writing File Entries",
                                          "Writing String Data Base",
                                          "Writing File Data",
                                          "FileName" + std::string(72, ' ') + "\tCompression Type",
                                          "f0.txt" + pad + "\tStore",
                                          "f1.txt" + pad + "\tCompress Stream",
                                          "f2.txt" + pad + "\tCompress Buffer",
                                          "f3.txt" + pad + "\tStore",
                                          "Calculating Hash"};
  EXPECT_EQ(capture.Messages(kARCI), lines);
  EXPECT_TRUE(capture.Messages(kARCW).empty());
  EXPECT_TRUE(capture.Messages(kARCE).empty());

  // An ended build stays ended.
  bool success = true;
  // Together with the true in success, -1 and "stale" would give away an output that the call did
  // not write.
  float value = -1;
  std::string text = "stale";
  EXPECT_FALSE(builder.BuildStep(success, value, text));
  EXPECT_FALSE(success);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(text, "");
}

TEST(ArchiveBuilderTest, CompressedTypesHoldOneFinishedZlibStreamOfLevel9) {
  TempFolder tmp;
  struct Case {
    const char* name;
    size_t size;
    bool compressible;
    int type;
  };
  // Sizes sit on the edges: 16384 fills one chunk exactly, 32768 fills two, and kInMemoryFileLimit
  // + 1 is the smallest size expected to be streamed through zlib.
  const Case cases[] = {
      {"empty.bin", 0, true, ArchiveBuilder::CT_StreamCompress},
      {"empty2.bin", 0, true, ArchiveBuilder::CT_CompressBuffer},
      {"one_chunk.txt", 16384, true, ArchiveBuilder::CT_StreamCompress},
      {"two_chunks.txt", 32768, true, ArchiveBuilder::CT_CompressBuffer},
      {"two_chunks_stream.txt", 32768, true, ArchiveBuilder::CT_StreamCompress},
      {"noise.bin", 50000, false, ArchiveBuilder::CT_StreamCompress},
      {"stored.bin", 20000, false, ArchiveBuilder::CT_Store},
      {"streamed.txt", kInMemoryFileLimit + 1, true, ArchiveBuilder::CT_CompressBuffer},
  };
  ArchiveBuilder builder(tmp / "out.big", u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", tmp.MakeFolder("Data")), 0);
  for (const Case& c : cases) {
    // The two 32768-byte files share their contents: both types give the same bytes.
    tmp.Write(std::string("Data/") + c.name, MakeContent(c.size, static_cast<uint32_t>(c.size), c.compressible));
    ASSERT_TRUE(builder.AddFile(0, c.name, c.type));
  }
  ASSERT_TRUE(RunBuild(builder).success);

  const BuiltArchive a = BuiltArchive::Read(tmp / "out.big");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FileEntry* file = a.Find(0, c.name);
    ASSERT_NE(file, nullptr);
    const std::string source = tmp.Read(std::string("Data/") + c.name);
    // Compares the builder's type constants with the stored value directly, so the two must keep
    // the same numbers.
    EXPECT_EQ(file->CT, c.type);
    EXPECT_EQ(file->FlagsLow, 0);
    EXPECT_EQ(file->FileLength, source.size());
    EXPECT_EQ(a.DataHeaderOf(*file).CRC, Crc32Of(source));
    EXPECT_EQ(a.Contents(*file), source);
    if (c.type == ArchiveBuilder::CT_Store) continue;
    if (c.size == 0) {
      // An empty source is stored as nothing at all, not as the few bytes of an empty zlib stream,
      // for both compressed types.
      EXPECT_EQ(file->StoredLength, 0u);
    } else if (c.size > kInMemoryFileLimit) {
      // The size, not the type, chooses the compressor: streamed.txt was added as
      // CT_CompressBuffer and is still expected as zlib's chunked output.
      EXPECT_EQ(a.StoredBytes(*file), ReferenceDeflate(source));
    } else {
      EXPECT_EQ(a.StoredBytes(*file), WholeDeflate(source));
    }
  }
  EXPECT_EQ(a.StoredBytes(*a.Find(0, "two_chunks.txt")), a.StoredBytes(*a.Find(0, "two_chunks_stream.txt")));
  // The zlib header bytes 78 DA stand for a 32 KB window and the strongest compression class; a
  // low level would give a different second byte.
  EXPECT_EQ(a.bytes[a.header.DataOffset + a.Find(0, "one_chunk.txt")->DataOffset], '\x78');
  EXPECT_EQ(a.bytes[a.header.DataOffset + a.Find(0, "one_chunk.txt")->DataOffset + 1], '\xDA');
}

TEST(ArchiveBuilderTest, MaxModificationTimeCapsTheRecordedTime) {
  TempFolder tmp;
  const std::string source = tmp.Write("Data/a.txt", "a");
  const int64_t actual = host::ModificationTimeOf(source);
  // A cap below the file's time replaces it, a cap above it changes nothing, and a negative cap
  // gives 0. Cast straight to the unsigned 32-bit field, -5 would become 4294967291.
  const struct {
    int64_t cap;
    int64_t expected;
  } cases[] = {{1000, 1000}, {actual + 100000, actual}, {-5, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cap);
    // A fresh builder for each cap, since one that has ended does not build again.
    ArchiveBuilder builder(tmp / "out.big", u"");
    builder.SetMaxModificationTime(c.cap);
    ASSERT_EQ(builder.AddTOC("Main", "Data", tmp / "Data"), 0);
    ASSERT_TRUE(builder.AddFile(0, "a.txt", ArchiveBuilder::CT_Store));
    ASSERT_TRUE(RunBuild(builder).success);
    const BuiltArchive a = BuiltArchive::Read(tmp / "out.big");
    EXPECT_EQ(a.DataHeaderOf(a.files[0]).ModificationTime, static_cast<uint32_t>(c.expected));
  }
}

}  // namespace
