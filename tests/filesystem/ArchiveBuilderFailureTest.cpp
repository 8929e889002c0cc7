/*
 * Checks that a build either replaces the archive at its target or leaves the earlier one alone,
 * with no other file beside it. The fixture puts a Data folder and a stand-alone "earlier archive"
 * side by side, Builder queues files, and RunBuild runs the steps, either to the end or up to a
 * given number. Stopping early lets a test delete or resize a source in between and then go on
 * with the same builder. The first three steps go as far as the data headers, and file contents
 * follow after them. A TOC must be added before its files, since AddFile takes its index.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "filesystem/Archive.h"
#include "filesystem/ArchiveBuilder.h"
#include "filesystem/ArchiveBuilderTestSupport.h"
#include "filesystem/ByteStream.h"
#include "filesystem/DiagCapture.h"
#include "host/FileSystem.h"
#include "support/FileSizeLimit.h"
#include "support/PathText.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"

namespace {

using namespace builder_test;

// Names in a folder, so a test sees any temporary file a build left behind.
std::vector<std::string> Listing(const std::string& folder) {
  // Keeps the order in which ListFolder gives the entries; the comparisons below expect "Data"
  // before "out.big".
  std::vector<std::string> names;
  for (const host::FolderEntry& entry : host::ListFolder(folder)) names.push_back(entry.name);
  return names;
}

void MakeSparseFile(const std::string& path, uint64_t size) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  { std::ofstream create(path); }
  // Sets the length without writing data, so on a file system with sparse files even 4 GiB takes
  // almost no space.
  std::filesystem::resize_file(path, size);
}

// Reads a file back through the program's own reader, where BuiltArchive::Read is the tests'
// separate view of the archive. A missing stream gives a text that shows up plainly in a failed
// comparison.
std::string ReadThroughReader(Archive& archive, const FileIterator& file) {
  ByteStreamPtr stream = archive.OpenStream(file);
  if (!stream) return "<no stream>";
  std::string out(stream->GetSize(), '\0');
  // Cut to the number of bytes really read, so a short read shows as a difference and not as
  // trailing zeros.
  out.resize(stream->Read(out.data(), static_cast<uint32_t>(out.size())));
  return out;
}

// The build of `files` (relative to the Data folder) into out.big, with an earlier
// archive already at that path.
class ArchiveBuilderFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = m_tmp.MakeFolder("Data");
    m_target = m_tmp / "out.big";
    // Plain text will do, because the tests compare its bytes and never open it as an archive.
    m_earlier = m_tmp.Write("out.big", "an earlier archive");
  }

  // Returns the builder on the heap, so a test can destroy it halfway and look at the folder
  // afterwards. The files go into TOC 0, the index that the first AddTOC returns.
  std::unique_ptr<ArchiveBuilder> Builder(const std::vector<std::string>& files, int type = ArchiveBuilder::CT_Store) {
    auto builder = std::make_unique<ArchiveBuilder>(m_target, u"");
    EXPECT_EQ(builder->AddTOC("Main", "Data", m_root), 0);
    for (const std::string& file : files) EXPECT_TRUE(builder->AddFile(0, file, type)) << file;
    return builder;
  }

  // The earlier archive is still in place and nothing else was left in the folder.
  void ExpectUntouched() {
    EXPECT_EQ(ReadWholeFile(m_target), "an earlier archive");
    // A temporary file left in the folder would appear here as a third name.
    EXPECT_EQ(Listing(m_tmp.Path()), (std::vector<std::string>{"Data", "out.big"}));
  }

  TempFolder m_tmp;
  std::string m_root;
  std::string m_target;
  std::string m_earlier;
};

TEST_F(ArchiveBuilderFailureTest, SuccessReplacesTheEarlierArchiveAndLeavesNothingElse) {
  m_tmp.Write("Data/a.txt", "new contents");
  auto builder = Builder({"a.txt"});
  ASSERT_TRUE(RunBuild(*builder).success);
  EXPECT_EQ(Listing(m_tmp.Path()), (std::vector<std::string>{"Data", "out.big"}));
  const BuiltArchive a = BuiltArchive::Read(m_target);
  EXPECT_EQ(a.Contents(a.files[0]), "new contents");
}

TEST_F(ArchiveBuilderFailureTest, AbandonedBuildLeavesTheEarlierArchive) {
  // The rounds share one folder, so what an abandoned build left behind would also show in the
  // next round.
  for (size_t steps : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(steps);
    m_tmp.Write("Data/a.txt", MakeContent(40000, 1));
    m_tmp.Write("Data/b.txt", MakeContent(40000, 2));
    auto builder = Builder({"a.txt", "b.txt"}, ArchiveBuilder::CT_StreamCompress);
    const BuildRun run = RunBuild(*builder, steps);
    // Proves that the build got as far as this step and did not fail earlier.
    ASSERT_EQ(run.progress.size(), steps);
    // Destroying the unfinished builder is what abandons the build, so the folder is checked after
    // it.
    builder.reset();
    ExpectUntouched();
  }
}

TEST_F(ArchiveBuilderFailureTest, SourceVanishingBeforeItsDataFailsTheBuild) {
  m_tmp.Write("Data/a.txt", "a");
  const std::string gone = m_tmp.Write("Data/gone.txt", "soon gone");
  auto builder = Builder({"a.txt", "gone.txt"});
  // Up to the tables: encoding ahead may read any file from the next step on.
  ASSERT_EQ(RunBuild(*builder, 3).progress.size(), 3u);
  host::RemoveFile(gone);
  // Goes on with the same builder from the fourth step, where the file's contents are needed.
  const BuildRun run = RunBuild(*builder);
  EXPECT_FALSE(run.success);
  EXPECT_EQ(run.texts.back(), "Error Writing File: 'gone.txt'");
  ExpectUntouched();
}

TEST_F(ArchiveBuilderFailureTest, ArchiveThatCannotBeCreatedFails) {
  m_tmp.Write("Data/a.txt", "a");
  // The folder above the target does not exist. Builder() is not used, because it builds to the
  // fixture's target.
  ArchiveBuilder builder(m_tmp / "no/such/folder/out.big", u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
  ASSERT_TRUE(builder.AddFile(0, "a.txt", ArchiveBuilder::CT_Store));
  DiagCapture capture;
  const BuildRun run = RunBuild(builder);
  EXPECT_FALSE(run.success);
  // The build ends with its second progress report, before the tables are written.
  EXPECT_EQ(run.progress.size(), 2u);
  EXPECT_EQ(capture.Messages(kARCI), std::vector<std::string>{"***Failed to Open Archive file for Writing"});
  ExpectUntouched();
}

TEST_F(ArchiveBuilderFailureTest, WriteErrorsFailTheBuild) {
  SKIP_ON_WINDOWS(kNoFileSizeLimit);
  // A file size limit makes the kernel refuse writes past it, like a full disk.
  m_tmp.Write("Data/big.bin", MakeContent(1 << 20, 3, false));
  m_tmp.Write("Data/small.txt", "small");
  // Gives one yes or no in place of separate expectations, because it runs in a child process and
  // only the exit code comes back.
  const auto buildUnderLimit = [this] {
    auto builder = Builder({"small.txt", "big.bin"});
    // The limit is 262144 bytes. The 5 bytes of small.txt fit, while the 1048576 stored bytes of
    // big.bin cross it, so the error must name big.bin.
    const FileSizeLimit limit(256 * 1024);
    const BuildRun run = RunBuild(*builder);
    return !run.success && run.texts.back() == "Error Writing File: 'big.bin'" &&
           ReadWholeFile(m_target) == "an earlier archive" &&
           Listing(m_tmp.Path()) == std::vector<std::string>{"Data", "out.big"};
  };
  // The child process keeps the limit away from the other tests. _Exit ends it without running
  // destructors, so the temporary folder is left for the parent to remove.
  EXPECT_EXIT(std::_Exit(buildUnderLimit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(ArchiveBuilderFailureTest, FileChangedBetweenStepsIsStoredAsRead) {
  const std::string shrinking = m_tmp.Write("Data/shrinking.txt", MakeContent(100000, 4));
  const std::string growing = m_tmp.Write("Data/growing.txt", MakeContent(20000, 5));
  ArchiveBuilder builder(m_target, u"");
  ASSERT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
  for (int type : {ArchiveBuilder::CT_Store, ArchiveBuilder::CT_StreamCompress, ArchiveBuilder::CT_CompressBuffer}) {
    const std::string name = "copy" + std::to_string(type);
    // Each compression type gets copies under its own name, because a TOC takes a name once.
    std::filesystem::copy_file(shrinking, m_root + "/" + name + "_shrinking.txt");
    std::filesystem::copy_file(growing, m_root + "/" + name + "_growing.txt");
    ASSERT_TRUE(builder.AddFile(0, name + "_shrinking.txt", type));
    ASSERT_TRUE(builder.AddFile(0, name + "_growing.txt", type));
  }
  // After the data header step the entries hold the old sizes.
  ASSERT_EQ(RunBuild(builder, 3).progress.back(), 0.1f);
  // Counts through the values of the three compression types, which are part of the names made
  // above.
  for (int type = 0; type < 3; ++type) {
    const std::string name = m_root + "/copy" + std::to_string(type);
    // From 100000 bytes down to 5000, 21384 and 37768, so the three types end at different
    // lengths. The growing files go from 20000 to 40000, 40001 and 40002.
    std::filesystem::resize_file(name + "_shrinking.txt", 5000 + 16384 * type);
    m_tmp.Write("Data/copy" + std::to_string(type) + "_growing.txt", MakeContent(40000 + type, 6));
  }
  ASSERT_TRUE(RunBuild(builder).success);

  auto archive = OpenArchive(m_target);
  ASSERT_TRUE(archive);
  EXPECT_TRUE(archive->TestArchive());
  size_t checked = 0;
  for (FileIterator it = archive->File_begin(); !(it == archive->File_end()); ++it) {
    SCOPED_TRACE(it.GetName());
    const std::string source = ReadWholeFile(m_root + "/" + it.GetName());
    // The size in the archive must be that of the changed file, although the entry held the old
    // one after the third step.
    EXPECT_EQ(it.GetFileSize(), source.size());
    EXPECT_EQ(ReadThroughReader(*archive, it), source);
    ++checked;
  }
  // Three types with two files each. An archive that listed nothing would otherwise pass the loop
  // unnoticed.
  EXPECT_EQ(checked, 6u);
}

TEST_F(ArchiveBuilderFailureTest, ArchiveNameLongerThan63UnitsIsCut) {
  m_tmp.Write("Data/a.txt", "a");
  // Lengths 63, 64 and 127 must all give 63 units: the longest name that fits, one more, and about
  // twice as many.
  for (size_t length : {63, 64, 127}) {
    SCOPED_TRACE(length);
    ArchiveBuilder builder(m_target, std::u16string(length, u'n'));
    ASSERT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
    ASSERT_TRUE(builder.AddFile(0, "a.txt", ArchiveBuilder::CT_Store));
    ASSERT_TRUE(RunBuild(builder).success);
    EXPECT_EQ(std::u16string(BuiltArchive::Read(m_target).header.ArchiveName), std::u16string(63, u'n'));
  }
}

TEST_F(ArchiveBuilderFailureTest, BuildsBeyondTheFormatLimitsFailInTheDataHeaderStep) {
  const std::string huge = m_root + HostForm("/huge.bin");
  // 4294967296 bytes, one more than a 32-bit size can express.
  MakeSparseFile(huge, uint64_t(1) << 32);
  MakeSparseFile(m_root + "/half1.bin", uint64_t(1) << 31);
  MakeSparseFile(m_root + "/half2.bin", uint64_t(1) << 31);
  // Empty files are enough, since the case depends on their number.
  for (int i = 0; i < 256; ++i) m_tmp.Write("Data/many/" + std::to_string(i) + ".txt", "");

  struct Case {
    const char* label;
    // Adds the files of the case to a builder that already has TOC 0.
    std::function<void(ArchiveBuilder&)> feed;
    // The diagnostic category in which the message is expected.
    uint32_t category;
    std::string message;
  };
  // The first file is refused for its own size, even though compression might make it small
  // enough.
  const Case cases[] = {
      {"file of 4 GiB",
       [](ArchiveBuilder& b) { ASSERT_TRUE(b.AddFile(0, "huge.bin", ArchiveBuilder::CT_StreamCompress)); }, kARCW,
       "Error: File '" + huge + "' is larger than an archive can hold (4 GiB)."},
      {"stored data beyond 4 GiB",
       [](ArchiveBuilder& b) {
         // Each half is 2147483648 bytes and fits alone; together they make exactly 4 GiB, so the
         // sum is what fails.
         ASSERT_TRUE(b.AddFile(0, "half1.bin", ArchiveBuilder::CT_Store));
         ASSERT_TRUE(b.AddFile(0, "half2.bin", ArchiveBuilder::CT_Store));
       },
       kARCI, "***Archive would be larger than 4 GiB"},
      // The same 256 files in 256 TOCs: 65536 files, and a root and "many" per TOC.
      {"65536 files",
       [this](ArchiveBuilder& b) {
         for (int t = 0; t < 256; ++t) {
           // TOC 0 was added before feed is called, so the loop adds 255 more.
           if (t > 0) {
             ASSERT_EQ(b.AddTOC("T", "A", m_root), t);
           }
           // 256 times 256 gives 65536 files, and two folders per TOC give 512, so 66048 names
           // stand against a limit of 65535.
           for (int i = 0; i < 256; ++i) ASSERT_TRUE(b.AddFile(t, "many/" + std::to_string(i) + ".txt", 0));
         }
       },
       kARCW,
       "Error: Too many folders and files for one archive (512 folders, 65536 files; at most 65535 names together)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ArchiveBuilder builder(m_target, u"");
    ASSERT_EQ(builder.AddTOC("Main", "Data", m_root), 0);
    c.feed(builder);
    // Started after the files are added, so it holds messages from the build alone.
    DiagCapture capture;
    const BuildRun run = RunBuild(builder);
    EXPECT_FALSE(run.success);
    // The third report is the last one, so the build stops before file contents are written.
    EXPECT_EQ(run.progress.size(), 3u);
    EXPECT_EQ(run.texts.back(), c.message);
    EXPECT_EQ(capture.Messages(c.category), std::vector<std::string>{c.message});
    ExpectUntouched();
  }
}

}  // namespace
