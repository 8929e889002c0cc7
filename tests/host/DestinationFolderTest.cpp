#include "host/DestinationFolder.h"
#include "host/FileSystem.h"
#include "host/NewFile.h"

#include "support/TempFolder.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <vector>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class DestinationFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    m_temp.Write("outside/victim.txt", "untouched");
    m_temp.MakeFolder("dest");
    ASSERT_TRUE(m_destination.Open(m_temp / "dest"));
  }

  // Writes text at relative through a new file; false when it could not be placed.
  bool Place(const std::string& relative, std::string_view text) {
    host::NewFile file;
    return m_destination.CreateFile(relative, file) &&
           file.Contents().Write(text.data(), text.size()) == static_cast<int64_t>(text.size()) && file.Commit();
  }

  std::map<std::string, std::string> Outside() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(m_temp / "outside"))
      files[entry.path().string()] = entry.is_regular_file() ? ReadWholeFile(entry.path().string()) : "";
    return files;
  }

  TempFolder m_temp;
  host::DestinationFolder m_destination;
};

}  // namespace

TEST_F(DestinationFolderTest, MakesMissingFoldersAndResolvesDotsByName) {
  EXPECT_TRUE(Place("a/b/c.txt", "c"));
  EXPECT_TRUE(Place("a/./x/../b//d.txt", "d"));
  EXPECT_TRUE(m_destination.CreateFolders("e/f"));
  EXPECT_EQ(m_temp.Read("dest/a/b/c.txt"), "c");
  EXPECT_EQ(m_temp.Read("dest/a/b/d.txt"), "d");
  EXPECT_TRUE(host::IsFolder(m_temp / "dest/e/f"));
}

TEST_F(DestinationFolderTest, FilesLandInTheirFoldersInAnyOrder) {
  // Folders opened for one file are kept for the next; moving between them must not mix them up.
  const std::vector<std::string> order = {"a/b/1", "a/c/2", "a/b/3", "d/4", "5", "a/b/c/6", "a/7", "a/b/c/8"};
  for (const std::string& relative : order) EXPECT_TRUE(Place(relative, relative)) << relative;
  for (const std::string& relative : order) EXPECT_EQ(m_temp.Read("dest/" + relative), relative);
}

TEST_F(DestinationFolderTest, NothingLeadsOutsideTheFolder) {
  fs::create_directory_symlink(m_temp / "outside", m_temp / "dest/linked");
  fs::create_symlink(m_temp / "outside/missing", m_temp / "dest/dangling");
  m_temp.Write("dest/file", "a file where a folder belongs");
  ASSERT_EQ(::mkfifo((m_temp / "dest/fifo").c_str(), 0644), 0);
  const std::map<std::string, std::string> before = Outside();
  for (const char* relative : {"linked/x.txt", "linked/sub/x.txt", "dangling/x.txt", "file/x.txt", "fifo/x.txt",
                               "../outside/x.txt", "a/../../outside/x.txt", "/tmp/x.txt", ""}) {
    EXPECT_FALSE(Place(relative, "x")) << relative;
    EXPECT_FALSE(m_destination.CreateFolders(std::string(relative) + "/sub")) << relative;
  }
  EXPECT_EQ(Outside(), before);
  EXPECT_EQ(m_temp.Read("dest/file"), "a file where a folder belongs");
}

TEST_F(DestinationFolderTest, TheChosenFolderMayBeALink) {
  fs::create_directory_symlink(m_temp / "dest", m_temp / "chosen");
  host::DestinationFolder chosen;
  ASSERT_TRUE(chosen.Open(m_temp / "chosen"));
  host::NewFile file;
  ASSERT_TRUE(chosen.CreateFile("x.txt", file));
  ASSERT_TRUE(file.Commit());
  EXPECT_TRUE(host::PathExists(m_temp / "dest/x.txt"));
  EXPECT_FALSE(chosen.Open(m_temp / "outside/victim.txt"));
}

TEST_F(DestinationFolderTest, ReadsOnlyRegularFilesAndNeverBlocks) {
  m_temp.Write("dest/sub/plain.ini", "[version]");
  fs::create_symlink(m_temp / "outside/victim.txt", m_temp / "dest/link.ini");
  fs::create_directory_symlink(m_temp / "outside", m_temp / "dest/linked");
  ASSERT_EQ(::mkfifo((m_temp / "dest/fifo.ini").c_str(), 0644), 0);
  struct Case {
    const char* relative;
    host::OpenResult result;
  };
  const Case cases[] = {
      {"sub/plain.ini", host::OpenResult::Ok},      {"sub/../sub/plain.ini", host::OpenResult::Ok},
      {"missing.ini", host::OpenResult::NotFound},  {"nowhere/missing.ini", host::OpenResult::NotFound},
      {"link.ini", host::OpenResult::Failed},       {"linked/victim.txt", host::OpenResult::Failed},
      {"fifo.ini", host::OpenResult::NotRegular},   {"sub", host::OpenResult::Failed},
      {"../outside/victim.txt", host::OpenResult::Failed},
  };
  for (const Case& c : cases) {
    host::File file;
    EXPECT_EQ(m_destination.OpenFile(c.relative, file), c.result) << c.relative;
    EXPECT_EQ(file.IsOpen(), c.result == host::OpenResult::Ok) << c.relative;
  }
  host::File file;
  ASSERT_EQ(m_destination.OpenFile("sub/plain.ini", file), host::OpenResult::Ok);
  char text[16] = {};
  EXPECT_EQ(file.Read(text, sizeof text), 9);
  EXPECT_STREQ(text, "[version]");
}
