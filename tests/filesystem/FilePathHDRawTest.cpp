/*
 * Runs the static functions of FilePathHDRaw on real files in a temporary folder: telling what a
 * path names, creating folders, opening, deleting and listing. Plain paths follow the disk's case
 * rules while patterns ignore case, so some expectations depend on kOnWindows. The listing tests
 * pass entries of the FileListRaw back into GetPathKind and OpenStream, because a listed name has
 * to work as a path.
 */
#include "filesystem/FilePathHDRaw.h"

#include <gtest/gtest.h>

#include <string>

#include "filesystem/FileListRaw.h"
#include "host/FileSystem.h"
#include "support/SystemSkips.h"
#include "support/TempFolder.h"

namespace {

class FilePathHDRawTest : public ::testing::Test {
 protected:
  TempFolder m_folder;
};

TEST_F(FilePathHDRawTest, PathKinds) {
  m_folder.Write("Dir/File.txt", "x");
  EXPECT_EQ(FilePathHDRaw::GetPathKind(m_folder / "Dir"), FilePath::PK_Folder);
  // A trailing separator of either kind must not make the folder look missing.
  EXPECT_EQ(FilePathHDRaw::GetPathKind(m_folder / "Dir/"), FilePath::PK_Folder);
  EXPECT_EQ(FilePathHDRaw::GetPathKind(m_folder / "Dir\\"), FilePath::PK_Folder);
  EXPECT_EQ(FilePathHDRaw::GetPathKind(m_folder / "Dir\\File.txt"), FilePath::PK_File);
  // A plain path keeps the disk's case rules: Windows finds names without case.
  EXPECT_EQ(FilePathHDRaw::GetPathKind(m_folder / "Dir/file.txt"), kOnWindows ? FilePath::PK_File : FilePath::PK_Missing);
  // The root is nothing but a separator, so dropping trailing separators must not leave it empty.
  EXPECT_EQ(FilePathHDRaw::GetPathKind("/"), FilePath::PK_Folder);
}

TEST_F(FilePathHDRawTest, ExistsForPathsAndForPatternsMatchingVisibleFiles) {
  m_folder.Write("data/Model.BIN", "x");
  m_folder.Write("data/.hidden.cfg", "x");
  // The name fits *.dir, so only the check for folders can keep the pattern from matching; a plain
  // path to a folder does count as existing.
  m_folder.MakeFolder("data/folder.dir");
  struct Case {
    const char* relative;
    bool exists;
  };
  const Case cases[] = {
      {"data", true},
      {"data/Model.BIN", true},
      {"data/model.bin", kOnWindows},  // a plain path keeps the disk's case rules
      {"data/*.bin", true},       // a pattern ignores case
      {"data/m?del.*", true},
      {"data/*.cfg", false},      // hidden
      {"data/*.dir", false},      // folder
      {"data/*.txt", false},
      {"missing/*.*", false},
  };
  for (const Case& c : cases) EXPECT_EQ(FilePathHDRaw::Exists(m_folder / c.relative), c.exists) << c.relative;
}

TEST_F(FilePathHDRawTest, CreateFoldersMakesEveryFolderAboveTheFileName) {
  // The last part is taken as a file name and not created; mixed and doubled separators before it
  // still give the three folders a, b and c.
  EXPECT_TRUE(FilePathHDRaw::CreateFolders(m_folder / "a\\b//c/file.txt"));
  EXPECT_TRUE(host::IsFolder(m_folder / "a/b/c"));
  EXPECT_FALSE(host::PathExists(m_folder / "a/b/c/file.txt"));
  // Folders that are already there count as success, so callers need not check first.
  EXPECT_TRUE(FilePathHDRaw::CreateFolders(m_folder / "a/b/c/file.txt"));

  // A file stands where a folder is needed, so the chain below it cannot be made.
  m_folder.Write("plain", "x");
  EXPECT_FALSE(FilePathHDRaw::CreateFolders(m_folder / "plain/sub/file.txt"));
}

TEST_F(FilePathHDRawTest, OpenStreamCreatesFoldersOnlyForWriting) {
  EXPECT_FALSE(FilePathHDRaw::OpenStream(m_folder / "r/x.txt", Mode_Read));
  EXPECT_FALSE(host::PathExists(m_folder / "r"));
  // Mode_Both counts as writing here: the folders w and w/deep are made first, then the file.
  ByteStreamPtr stream = FilePathHDRaw::OpenStream(m_folder / "w/deep/x.txt", Mode_Both);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Write("ok", 2), 2u);
  stream.reset();
  EXPECT_EQ(m_folder.Read("w/deep/x.txt"), "ok");

  m_folder.Write("blocked", "x");
  EXPECT_FALSE(FilePathHDRaw::OpenStream(m_folder / "blocked/x.txt", Mode_Write));
}

TEST_F(FilePathHDRawTest, DeleteFileSucceedsWhenTheFileIsGone) {
  const std::string plain = m_folder.Write("plain.txt", "x");
  const std::string readOnly = m_folder.Write("readonly.txt", "x");
  ASSERT_TRUE(host::SetWritable(readOnly, false));
  EXPECT_TRUE(FilePathHDRaw::DeleteFile(plain));
  EXPECT_FALSE(host::PathExists(plain));
  // A missing file counts as deleted, since the wanted state is reached. The read-only file and
  // the folder are still there afterwards and give false.
  EXPECT_TRUE(FilePathHDRaw::DeleteFile(m_folder / "missing.txt"));
  EXPECT_FALSE(FilePathHDRaw::DeleteFile(readOnly));
  EXPECT_TRUE(host::PathExists(readOnly));
  EXPECT_FALSE(FilePathHDRaw::DeleteFile(m_folder.MakeFolder("folder")));
}

TEST_F(FilePathHDRawTest, ListFilesKeepsTheDiskSpelling) {
  m_folder.Write("Art/Textures/Grass.TGA", "grass");
  m_folder.Write("Readme.txt", "readme");
  // The list puts its own base in front of each name it receives, so the base must be the folder
  // that the pattern searches; otherwise Get would return paths that lead nowhere.
  FileListRaw list(m_folder.Path());
  // Here *.* also takes in Art, a folder without a dot, although Exists passes folders over.
  // Subfolders are not entered, so Grass.TGA is not counted.
  EXPECT_EQ(FilePathHDRaw::ListFiles(m_folder.Path() + "\\*.*", list), 2);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.Get(0), m_folder / "Art");
  EXPECT_EQ(list.Get(1), m_folder / "Readme.txt");
  EXPECT_EQ(FilePathHDRaw::GetPathKind(list.Get(0)), FilePath::PK_Folder);
  EXPECT_TRUE(FilePathHDRaw::OpenStream(list.Get(1), Mode_Read));

  FileListRaw textures(m_folder / "Art/Textures");
  EXPECT_EQ(FilePathHDRaw::ListFiles(m_folder / "Art/Textures/*.tga", textures), 1);
  ASSERT_EQ(textures.GetCount(), 1u);
  // The lower-case pattern finds the file, but the list keeps the disk's capitals; without them
  // the open below would fail on a disk that tells case apart.
  EXPECT_EQ(textures.Get(0), m_folder / "Art/Textures/Grass.TGA");
  ByteStreamPtr grass = FilePathHDRaw::OpenStream(textures.Get(0), Mode_Read);
  ASSERT_TRUE(grass);
  EXPECT_EQ(grass->GetSize(), 5u);
}

TEST_F(FilePathHDRawTest, ListFilesReportsNoMatch) {
  m_folder.Write("a.txt", "x");
  FileListRaw list("");
  // No match is -1 and not 0, for an empty result as well as for a missing folder, and the list
  // stays as it was.
  EXPECT_EQ(FilePathHDRaw::ListFiles(m_folder / "*.bin", list), -1);
  EXPECT_EQ(FilePathHDRaw::ListFiles(m_folder / "missing/*.*", list), -1);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_DEATH(FilePathHDRaw::ListFiles("", list), "Assertion");
}

}  // namespace
