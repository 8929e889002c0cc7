#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveBuilderTestSupport.h"
#include "filesystem/ArchiveImage.h"
#include "support/TempFolder.h"

namespace {

using namespace builder_test;

struct SourceFile {
  std::string path;  // below Data, '/' separators
  int type;
};

// A tree of every kind of file: stored, both compressed types, empty, and one too
// long to be encoded in memory. Files live below <tmp>/Data.
class ArchiveRebuildTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = m_tmp.MakeFolder("Data");
    for (int i = 0; i < 12; ++i) {
      const int type = i % 3;
      const std::string path = "folder" + std::to_string(i % 4) + "/file" + std::to_string(i) + ".txt";
      m_tmp.Write("Data/" + path, MakeContent(1000 + 7919 * size_t(i), uint32_t(i), i % 5 != 4));
      m_files.push_back({path, type});
    }
    m_tmp.Write("Data/empty.lua", "");
    m_files.push_back({"empty.lua", ArchiveBuilder::CT_CompressBuffer});
    m_tmp.Write("Data/big/long.lua", MakeContent(kInMemoryFileLimit + 5000, 99));
    m_files.push_back({"big/long.lua", ArchiveBuilder::CT_StreamCompress});
  }

  // Builds every source file into target; false when the build failed.
  bool Build(const std::string& target, unsigned workers, bool reuse) {
    ArchiveBuilder builder(target, u"Rebuilt");
    builder.SetWorkerCount(workers);
    builder.SetReusePrevious(reuse);
    EXPECT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
    for (const SourceFile& file : m_files) EXPECT_TRUE(builder.AddFile(0, file.path, file.type)) << file.path;
    return RunBuild(builder).success;
  }

  // The bytes of a build from scratch of the current sources.
  std::string FullBuild() {
    const std::string target = m_tmp / "full.big";
    EXPECT_TRUE(Build(target, 2, false));
    return ReadWholeFile(target);
  }

  TempFolder m_tmp;
  std::string m_root;
  std::vector<SourceFile> m_files;
};

TEST_F(ArchiveRebuildTest, BytesAreTheSameForOneTwoAndEightWorkers) {
  std::string first;
  for (unsigned workers : {1u, 2u, 8u}) {
    SCOPED_TRACE(workers);
    const std::string target = m_tmp / ("w" + std::to_string(workers) + ".big");
    ASSERT_TRUE(Build(target, workers, false));
    const std::string bytes = ReadWholeFile(target);
    if (first.empty()) {
      first = bytes;
      auto archive = OpenArchive(target);
      ASSERT_TRUE(archive);
      EXPECT_TRUE(archive->TestArchive());
      const BuiltArchive a = BuiltArchive::Read(target);
      for (const SourceFile& file : m_files) {
        std::string path = file.path;
        std::replace(path.begin(), path.end(), '/', '\\');
        const FileEntry* entry = a.Find(0, path);
        ASSERT_NE(entry, nullptr) << path;
        EXPECT_EQ(a.Contents(*entry), m_tmp.Read("Data/" + file.path)) << path;
      }
    }
    EXPECT_TRUE(bytes == first);
  }
}

// Each change is followed by a rebuild over the previous archive, which must equal a
// build from scratch byte for byte, whichever files changed.
TEST_F(ArchiveRebuildTest, RebuildEqualsAFullBuild) {
  const std::string target = m_tmp / "out.big";
  ASSERT_TRUE(Build(target, 2, true));
  const struct {
    const char* label;
    const char* path;
    std::string content;
    unsigned workers;
  } changes[] = {
      {"nothing", nullptr, "", 1},
      {"a compressed file", "folder1/file1.txt", MakeContent(4321, 7), 2},
      {"a stored file", "folder0/file0.txt", "stored and shorter", 1},
      {"the long file", "big/long.lua", MakeContent(kInMemoryFileLimit + 100, 5), 2},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.label);
    if (change.path != nullptr) m_tmp.Write(std::string("Data/") + change.path, change.content);
    ASSERT_TRUE(Build(target, change.workers, true));
    EXPECT_TRUE(ReadWholeFile(target) == FullBuild());
  }
}

// The previous archive is made by hand, with stored bytes that the builder would not
// produce (zlib fed in chunks): whatever of them shows up in the rebuild was reused.
TEST_F(ArchiveRebuildTest, UnchangedFilesKeepTheirStoredBytesAndChangedOnesAreEncodedAfresh) {
  const std::string target = m_tmp / "out.big";
  const std::string kept = "folder1/file1.txt";
  const std::string changed = "folder2/file2.txt";
  const std::string sameLengthAndTime = "folder1/file5.txt";
  ImageTOC toc{"Main", "Data", {}};
  for (const std::string& path : {kept, changed, sameLengthAndTime}) {
    std::string name = path;
    std::replace(name.begin(), name.end(), '/', '\\');
    toc.files.push_back({name, m_tmp.Read("Data/" + path), FCT_BufferCompress, 0});
  }
  // file1 and file5 are "Compress Stream" in the project, file2 "Compress Buffer".
  toc.files[0].ct = FCT_StreamCompress;
  toc.files[2].ct = FCT_StreamCompress;
  m_files = {{kept, ArchiveBuilder::CT_StreamCompress},
             {changed, ArchiveBuilder::CT_CompressBuffer},
             {sameLengthAndTime, ArchiveBuilder::CT_StreamCompress}};

  const std::string edited = m_tmp / ("Data/" + sameLengthAndTime);
  struct stat before {};
  ASSERT_EQ(stat(edited.c_str(), &before), 0);
  std::string content = m_tmp.Read("Data/" + sameLengthAndTime);
  content[content.size() / 2] ^= 1;
  m_tmp.Write("Data/" + sameLengthAndTime, content);
  const utimbuf times{before.st_atime, before.st_mtime};
  ASSERT_EQ(utime(edited.c_str(), &times), 0);
  m_tmp.Write("Data/" + changed, "changed entirely");

  for (bool reuse : {true, false}) {
    SCOPED_TRACE(reuse);
    m_tmp.Write("out.big", ArchiveImage::Compose({toc}).bytes);
    ASSERT_TRUE(Build(target, 2, reuse));
    auto archive = OpenArchive(target);
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->TestArchive());
    const BuiltArchive a = BuiltArchive::Read(target);
    const std::string keptSource = m_tmp.Read("Data/" + kept);
    EXPECT_EQ(a.StoredBytes(*a.Find(0, "folder1\\file1.txt")),
              reuse ? CompressForArchive(keptSource) : WholeDeflate(keptSource));
    EXPECT_EQ(a.StoredBytes(*a.Find(0, "folder2\\file2.txt")), WholeDeflate("changed entirely"));
    EXPECT_EQ(a.StoredBytes(*a.Find(0, "folder1\\file5.txt")), WholeDeflate(content));
  }
}

TEST_F(ArchiveRebuildTest, DamagedOrForeignPreviousArchiveIsIgnored) {
  const std::string target = m_tmp / "out.big";
  ASSERT_TRUE(Build(target, 2, true));
  const std::string sound = ReadWholeFile(target);
  const std::string expected = FullBuild();
  ASSERT_TRUE(sound == expected);

  std::string damagedData = sound;
  damagedData[damagedData.size() - 10] ^= 0x40;  // inside the last file's stored bytes
  std::string damagedHeader = sound;
  damagedHeader[ArchiveHeader::Size + 30] ^= 0x01;
  const struct {
    const char* label;
    std::string bytes;
  } previous[] = {
      {"damaged data", damagedData},
      {"damaged tables", damagedHeader},
      {"not an archive", "just some text"},
      {"cut short", sound.substr(0, sound.size() / 2)},
  };
  for (const auto& p : previous) {
    SCOPED_TRACE(p.label);
    m_tmp.Write("out.big", p.bytes);
    ASSERT_TRUE(Build(target, 2, true));
    EXPECT_TRUE(ReadWholeFile(target) == expected);
  }
}

}  // namespace
