#include "host/FileSystem.h"
#include "host/HostFile.h"

#include "support/TempFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

TEST(HostFile, DispositionsCreateTruncateAndPosition) {
  TempFolder temp;
  const std::string path = temp / "f.bin";
  host::File file;
  EXPECT_EQ(file.Open(path, host::Disposition::ReadExisting), host::OpenResult::NotFound);
  EXPECT_EQ(file.Open(path, host::Disposition::OpenOrCreateBoth), host::OpenResult::Ok);
  EXPECT_EQ(file.Tell(), 0);
  EXPECT_EQ(file.Write("hello", 5), 5);
  file.Close();

  ASSERT_EQ(file.Open(path, host::Disposition::OpenOrCreateBoth), host::OpenResult::Ok);
  EXPECT_EQ(file.Tell(), 5);
  file.Close();

  ASSERT_EQ(file.Open(path, host::Disposition::CreateWrite), host::OpenResult::Ok);
  EXPECT_EQ(file.Size(), 0);
}

TEST(HostFile, FileWithoutReadPermissionIsDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  TempFolder temp;
  const std::string path = temp.Write("secret.txt", "data");
  std::filesystem::permissions(path, std::filesystem::perms::none);
  host::File file;
  EXPECT_EQ(file.Open(path, host::Disposition::ReadExisting), host::OpenResult::Denied);
}

// Inputs are regular files: a FIFO without a writer would block the open for ever, and
// a device could feed a read without end.
TEST(HostFile, ReadingOpensRegularFilesOnlyAndNeverBlocks) {
  TempFolder temp;
  const struct {
    std::string path;
    host::OpenResult result;
  } cases[] = {
      {temp.Write("f.txt", "data"), host::OpenResult::Ok},
      {temp.MakeFifo("fifo"), host::OpenResult::NotRegular},
      {"/dev/null", host::OpenResult::NotRegular},
      {temp.MakeFolder("folder"), host::OpenResult::Failed},
      {temp / "missing", host::OpenResult::NotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    host::File file;
    EXPECT_EQ(file.Open(c.path, host::Disposition::ReadExisting), c.result);
    EXPECT_EQ(file.IsOpen(), c.result == host::OpenResult::Ok);
    // Reads of the file it opened wait for data as usual.
    if (file.IsOpen()) {
      EXPECT_EQ(::fcntl(file.Descriptor(), F_GETFL) & O_NONBLOCK, 0);
    }
    EXPECT_EQ(host::IsRegularFile(c.path), c.result == host::OpenResult::Ok);
  }
}

TEST(HostFile, SharingFollowsTheLockHeldElsewhere) {
  TempFolder temp;
  const std::string path = temp.Write("f.txt", "data");
  host::File reader1, reader2, writer;
  ASSERT_EQ(reader1.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  EXPECT_EQ(reader2.Open(path, host::Disposition::ReadExisting), host::OpenResult::Ok);
  EXPECT_EQ(writer.Open(path, host::Disposition::CreateWrite), host::OpenResult::InUse);
  EXPECT_EQ(temp.Read("f.txt"), "data") << "a refused writer must not truncate";
  reader1.Close();
  reader2.Close();
  ASSERT_EQ(writer.Open(path, host::Disposition::CreateWrite), host::OpenResult::Ok);
  EXPECT_EQ(reader1.Open(path, host::Disposition::ReadExisting), host::OpenResult::InUse);
}

TEST(FileSystem, StatusBitsForFilesAndFolders) {
  TempFolder temp;
  const std::string file = temp.Write("f.txt", "x");
  const std::string folder = temp.MakeFolder("d");
  EXPECT_EQ(host::StatusOf(temp / "missing"), 0u);
  EXPECT_EQ(host::StatusOf(file), 0x302u);
  EXPECT_EQ(host::StatusOf(folder), 0x301u);
  EXPECT_EQ(host::StatusOf(temp.MakeFifo("fifo")), 0x302u);
  ASSERT_TRUE(host::SetWritable(file, false));
  ASSERT_TRUE(host::SetWritable(folder, false));
  EXPECT_EQ(host::StatusOf(file), 0x102u);
  EXPECT_EQ(host::StatusOf(folder), 0x101u);
  host::SetWritable(folder, true);
}

TEST(FileSystem, ListFolderKeepsSpellingAndMarksFolders) {
  TempFolder temp;
  temp.Write("Readme.txt", "");
  temp.MakeFolder("Art");
  const auto entries = host::ListFolder(temp.Path());
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Art");
  EXPECT_TRUE(entries[0].isFolder);
  EXPECT_EQ(entries[1].name, "Readme.txt");
  EXPECT_FALSE(entries[1].isFolder);
}

TEST(FileSystem, CreateFoldersMakesParentsButNotThroughAFile) {
  TempFolder temp;
  EXPECT_TRUE(host::CreateFolders(temp / "a/b//c/"));
  EXPECT_TRUE(host::IsFolder(temp / "a/b/c"));
  EXPECT_TRUE(host::CreateFolders(temp / "a/b"));
  temp.Write("a/file", "x");
  EXPECT_FALSE(host::CreateFolders(temp / "a/file/d"));
  EXPECT_FALSE(host::CreateFolders(temp / "a/file"));
  EXPECT_FALSE(host::PathExists(temp / "a/file/d"));
}

TEST(HostFile, ReadFullyGathersShortReadsAndStopsAtTheEnd) {
  const std::string text = "0123456789";
  size_t at = 0;
  auto trickle = [&](void* to, size_t n) -> int64_t {
    const size_t count = std::min<size_t>({n, 3, text.size() - at});
    std::memcpy(to, text.data() + at, count);
    at += count;
    return static_cast<int64_t>(count);
  };
  char buffer[16] = {};
  EXPECT_EQ(host::ReadFully(trickle, buffer, 8), 8);
  EXPECT_EQ(host::ReadFully(trickle, buffer + 8, 8), 2);
  EXPECT_EQ(std::string(buffer), text);
  EXPECT_EQ(host::ReadFully([](void*, size_t) -> int64_t { return -1; }, buffer, 4), -1);
}

TEST(FileSystem, SameFileSeesThroughLinksAndDots) {
  TempFolder temp;
  const std::string file = temp.Write("d/f.txt", "x");
  const std::string other = temp.Write("d/g.txt", "x");
  std::filesystem::create_symlink(file, temp / "link");
  std::filesystem::create_hard_link(file, temp / "hard");
  std::filesystem::create_directory_symlink(temp / "d", temp / "dl");
  EXPECT_TRUE(host::SameFile(file, temp / "link"));
  EXPECT_TRUE(host::SameFile(file, temp / "hard"));
  EXPECT_TRUE(host::SameFile(file, temp / "dl/../d/f.txt"));
  EXPECT_FALSE(host::SameFile(file, other));
  EXPECT_FALSE(host::SameFile(file, temp / "missing"));
  EXPECT_FALSE(host::SameFile(temp / "missing", temp / "missing"));
}
