#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveBuilderTestSupport.h"
#include "filesystem/ArchiveImage.h"
#include "filesystem/DiagCapture.h"
#include "host/FileSystem.h"
#include "support/PathText.h"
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
  const auto before = std::filesystem::last_write_time(NativePath(edited));
  std::string content = m_tmp.Read("Data/" + sameLengthAndTime);
  content[content.size() / 2] ^= 1;
  m_tmp.Write("Data/" + sameLengthAndTime, content);
  std::filesystem::last_write_time(NativePath(edited), before);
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

// A previous archive that does not open is passed over; one whose damage shows only
// in its whole-file hash (in bytes that are copied, or in bytes between them) is found
// out while its bytes are copied, and the build starts over without it.
TEST_F(ArchiveRebuildTest, DamagedOrForeignPreviousArchiveIsIgnored) {
  const std::string target = m_tmp / "out.big";
  ASSERT_TRUE(Build(target, 2, true));
  const std::string sound = ReadWholeFile(target);
  ASSERT_TRUE(sound == FullBuild());

  const BuiltArchive a = BuiltArchive::Read(target);
  const FileEntry& first = a.files.front();
  std::string damagedData = sound;
  damagedData[damagedData.size() - 10] ^= 0x40;  // inside the last file's stored bytes
  std::string damagedGap = sound;
  // The modification time in the header in front of a file's stored bytes.
  damagedGap[a.header.DataOffset + first.DataOffset - 8] ^= 0x01;
  std::string damagedHeader = sound;
  damagedHeader[ArchiveHeader::Size + 30] ^= 0x01;
  const struct {
    const char* label;
    std::string bytes;
    bool foundByHash;
  } previous[] = {
      {"damaged data", damagedData, true},
      {"damaged bytes between files", damagedGap, true},
      {"damaged tables", damagedHeader, false},
      {"not an archive", "just some text", false},
      {"cut short", sound.substr(0, sound.size() / 2), false},
  };
  // Unchanged, the hash is taken before anything is copied; with a file of another
  // length, over the copies.
  for (const bool oneChanged : {false, true}) {
    SCOPED_TRACE(oneChanged ? "one file changed" : "nothing changed");
    if (oneChanged) m_tmp.Write("Data/folder3/file3.txt", "another length");
    const std::string full = FullBuild();
    for (const auto& p : previous) {
      SCOPED_TRACE(p.label);
      m_tmp.Write("out.big", p.bytes);
      DiagCapture diag;
      ArchiveBuilder builder(target, u"Rebuilt");
      builder.SetWorkerCount(2);
      ASSERT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
      for (const SourceFile& file : m_files) ASSERT_TRUE(builder.AddFile(0, file.path, file.type));
      ASSERT_TRUE(RunBuild(builder).success);
      EXPECT_FALSE(builder.IsUpToDate());
      EXPECT_TRUE(ReadWholeFile(target) == full);
      const std::vector<std::string> info = diag.Messages(kARCI);
      const bool restarted =
          std::find(info.begin(), info.end(), "The archive being replaced is damaged: every file is written afresh") !=
          info.end();
      EXPECT_EQ(restarted, p.foundByHash);
    }
  }
}

// A rebuild that would write the archive already there leaves the file alone; any
// difference the archive would show (a time, the name, a file) writes it again.
TEST_F(ArchiveRebuildTest, UnchangedRebuildLeavesTheArchiveAsItIs) {
  const std::string target = m_tmp / "out.big";
  const std::string previous = m_tmp / "previous.big";
  const auto rebuild = [&](std::u16string_view name, bool& upToDate) {
    ArchiveBuilder builder(target, name);
    builder.SetWorkerCount(2);
    builder.SetMaxModificationTime(1700000000);
    EXPECT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
    for (const SourceFile& file : m_files) EXPECT_TRUE(builder.AddFile(0, file.path, file.type));
    const bool success = RunBuild(builder).success;
    upToDate = builder.IsUpToDate();
    return success;
  };
  bool upToDate = false;
  ASSERT_TRUE(rebuild(u"Rebuilt", upToDate));
  EXPECT_FALSE(upToDate);

  const struct {
    const char* label;
    std::function<void()> change;
    std::u16string name;
    bool upToDate;
  } rows[] = {
      {"nothing", [] {}, u"Rebuilt", true},
      {"a source touched below the time cap", [&] { m_tmp.Write("Data/folder0/file0.txt", m_tmp.Read("Data/folder0/file0.txt")); },
       u"Rebuilt", true},
      {"another archive name", [] {}, u"Renamed", false},
      {"a stored file's contents, same length", [&] {
         std::string content = m_tmp.Read("Data/folder0/file0.txt");
         content[3] ^= 1;
         m_tmp.Write("Data/folder0/file0.txt", content);
       }, u"Renamed", false},
      {"back to the first name", [] {}, u"Rebuilt", false},
      {"nothing again", [] {}, u"Rebuilt", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    row.change();
    // A second name for the archive as it was tells whether the rebuild replaced it.
    host::RemoveFile(previous);
    std::filesystem::create_hard_link(NativePath(target), NativePath(previous));
    ASSERT_TRUE(rebuild(row.name, upToDate));
    EXPECT_EQ(upToDate, row.upToDate);
    EXPECT_EQ(host::SameFile(target, previous), row.upToDate);
  }
}

}  // namespace
