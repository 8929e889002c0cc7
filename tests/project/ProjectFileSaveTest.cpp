/*
 * Saves projects over something already on the disk and checks that it is either replaced whole or
 * left as it was. The refused saves mostly go through ExpectRefused, which lists the folder,
 * saves, and compares the file's text and the folder's names with those before. It expects the
 * file to hold kEarlier, so a test writes that text before calling it.
 */
#include "project/ProjectFileIO.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/LuaConfig.h"
#include "host/FileSystem.h"
#include "host/HostPath.h"
#include "project/ProjectFileFixture.h"
#include "support/FileSizeLimit.h"
#include "support/SystemSkips.h"

namespace {

constexpr char kEarlier[] = "Archive = { ArchiveHeader = { ArchiveName = \"earlier\" }, TOCList = {} }\n";

class ProjectFileSaveTest : public ProjectFileFixture {
 protected:
  // Saving image over an earlier file must fail and leave the folder as it was.
  void ExpectRefused(const ArchiveMemImage& image, const std::string& path) {
    // Taken before the save; a temporary file left behind would add a name to the second listing.
    const std::vector<host::FolderEntry> before = host::ListFolder(host::FolderOf(path));
    EXPECT_FALSE(ProjectFileIO::SaveProjectFile(image, path));
    EXPECT_EQ(ReadWholeFile(path), kEarlier);
    std::vector<std::string> names;
    for (const host::FolderEntry& entry : host::ListFolder(host::FolderOf(path))) names.push_back(entry.name);
    std::vector<std::string> expected;
    for (const host::FolderEntry& entry : before) expected.push_back(entry.name);
    EXPECT_EQ(names, expected) << "no temporary file stays behind";
  }
};

TEST_F(ProjectFileSaveTest, ASaveReplacesTheEarlierFileWithItsPermissions) {
  namespace fs = std::filesystem;
  const std::string path = m_folder.Write("p.arciv", kEarlier);
  // Narrower than what a new file usually gets, so a replacement created with default permissions
  // would show.
  const fs::perms ownerOnly = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path, ownerOnly);
  // Windows keeps no more of them than whether the file may be written.
  const fs::perms kept = fs::status(path).permissions();
  ASSERT_EQ(kept, kOnWindows ? fs::perms(0666) : ownerOnly);
  const ArchiveMemImage image = SampleProject();
  ASSERT_TRUE(ProjectFileIO::SaveProjectFile(image, path));
  EXPECT_EQ(fs::status(path).permissions(), kept);
  ArchiveMemImage loaded;
  ASSERT_TRUE(ProjectFileIO::LoadProjectFile(loaded, path));
  EXPECT_TRUE(loaded == image);
  EXPECT_EQ(host::ListFolder(m_folder.Path()).size(), 2u) << "the project and the folder Data";
}

TEST_F(ProjectFileSaveTest, AReadOnlyFileIsNotReplaced) {
  const std::string path = m_folder.Write("p.arciv", kEarlier);
  // On POSIX systems a rename needs the right to write the folder, not the file, so replacing a
  // read-only file does not fail by itself.
  ASSERT_TRUE(host::SetWritable(path, false));
  ExpectRefused(SampleProject(), path);
}

TEST_F(ProjectFileSaveTest, AFileThatCannotBeWrittenWholeLeavesTheEarlierOne) {
  SKIP_ON_WINDOWS(kNoFileSizeLimit);
  const std::string path = m_folder.Write("p.arciv", kEarlier);
  const FileSizeLimit fullDisk(sizeof kEarlier);
  ExpectRefused(SampleProject(), path);
}

TEST_F(ProjectFileSaveTest, AFailedRenameLeavesNoTemporaryFile) {
  // A folder with a file in it stands where the project should go, and a file cannot be renamed
  // over that.
  const std::string path = m_folder.MakeFolder("p.arciv");
  m_folder.Write("p.arciv/inside", "x");
  EXPECT_FALSE(ProjectFileIO::SaveProjectFile(SampleProject(), path));
  EXPECT_EQ(m_folder.Read("p.arciv/inside"), "x");
  EXPECT_EQ(host::ListFolder(m_folder.Path()).size(), 2u) << "the folders p.arciv and Data";
}

TEST_F(ProjectFileSaveTest, TextsThatWouldNotLoadBackAreNotSaved) {
  const std::string path = m_folder.Write("p.arciv", kEarlier);
  // One text per reason: 512 characters is one more than loads, the explicit length 3 keeps the
  // zero byte inside the string, two hold carriage returns, and C2 9B is the control character
  // U+009B in UTF-8.
  const std::string texts[] = {std::string(512, 'n'), std::string("a\0b", 3), "line\r\nend", "cr\ronly",
                               "csi \xc2\x9b"};
  for (const std::string& text : texts) {
    ArchiveMemImage image = SampleProject();
    image.GetTOC(0)->m_alias = text;
    ExpectRefused(image, path);
  }
  ArchiveMemImage longest = SampleProject();
  longest.SetArchiveName(std::string(511, 'n'));
  // The bytes C3 A9 are a letter, so text beyond ASCII must pass where the control character above
  // does not.
  longest.GetTOC(0)->m_name = "caf\xc3\xa9";
  EXPECT_TRUE(ProjectFileIO::SaveProjectFile(longest, path));
  ArchiveMemImage loaded;
  ASSERT_TRUE(ProjectFileIO::LoadProjectFile(loaded, path));
  EXPECT_TRUE(loaded == longest);
}

TEST_F(ProjectFileSaveTest, AFileThatDoesNotReadBackIsNotKept) {
  // Deeper than the table writer writes: the written file would lose the deepest folders.
  const std::string path = m_folder.Write("p.arciv", kEarlier);
  ArchiveMemImage image;
  ProjectTOC& toc = image.AppendTOC();
  toc.m_rootPath = "/r/";
  toc.m_rootFolder = {"", "/r/", {}, {}};
  ProjectFolder* folder = &toc.m_rootFolder;
  // 100 levels are within the 255 that load, and the deepest path has 3 + 100 * 2 = 203
  // characters, below the text limit, so depth in the writer is what decides.
  for (int level = 0; level < 100; ++level) {
    folder->m_folders.push_back({"d", folder->m_fullpath + "d/", {}, {}});
    // The pointer stays valid because each m_folders vector grows just once, before its element is
    // entered.
    folder = &folder->m_folders.back();
  }
  folder->m_files.push_back({"f", folder->m_fullpath + "f", -1, 1});
  ExpectRefused(image, path);
}

}  // namespace
