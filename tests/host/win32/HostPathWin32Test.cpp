/*
 * Runs the path functions over the Windows forms of a path: drives, shares, long prefixes and
 * paths relative to a drive. The table tests work on made-up paths, while the last test changes
 * the current folder of the process to see how relative paths are made absolute.
 */
#include "host/FileSystem.h"
#include "host/HostPath.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

// The root stops a .. that would climb above it. In \\server\share\a\..\..\b the first .. removes
// a and the second has no effect at the share, which leaves \\server\share\b.
TEST(HostPath, CleaningKeepsDrivesSharesAndLongPrefixesAsRoots) {
  const struct {
    const char* path;
    const char* clean;
  } cases[] = {
      {"C:\\a\\..\\..\\b", "C:\\b"},
      {"C:/a//b/", "C:\\a\\b\\"},
      {"c:\\", "c:\\"},
      {"C:", "C:"},
      // A drive-relative path may climb above the drive's current folder.
      {"C:x\\..\\..\\y", "C:..\\y"},
      {"\\\\server\\share\\a\\..\\..\\b", "\\\\server\\share\\b"},
      {"//server/share/x", "\\\\server\\share\\x"},
      {"\\\\?\\C:\\a\\..\\..\\b", "\\\\?\\C:\\b"},
      {"\\\\?\\UNC\\server\\share\\..\\x", "\\\\?\\UNC\\server\\share\\x"},
      {"\\a\\..\\..\\b", "\\b"},
      {"a/../../b", "..\\b"},
      {"", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(host::CleanPath(c.path), c.clean) << c.path;
}

TEST(HostPath, OnlyADriveShareOrLongPrefixMakesAPathAbsolute) {
  const struct {
    const char* path;
    bool absolute;
  } cases[] = {
      {"C:\\x", true},      {"c:/x", true}, {"\\\\server\\share\\x", true}, {"\\\\?\\C:\\x", true},
      {"C:x", false},       {"\\x", false}, {"x\\y", false},               {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host::IsAbsolutePath(c.path), c.absolute) << c.path;
}

// C: without a separator stands for the current folder of that drive, so joining x must give C:x;
// a separator in between would name C:\x, a file in the root instead.
TEST(HostPath, JoinsAndSplitsRespectTheRoot) {
  EXPECT_EQ(host::JoinPath("C:", "x"), "C:x");
  EXPECT_EQ(host::JoinPath("C:\\", "\\x"), "C:\\x");
  EXPECT_EQ(host::JoinPath("\\\\s\\sh", "x"), "\\\\s\\sh\\x");
  EXPECT_EQ(host::ToHostSeparators("a/b\\c"), "a\\b\\c");
  EXPECT_EQ(host::FolderOf("C:x"), "C:");
  EXPECT_EQ(host::NameOf("C:x"), "x");
  EXPECT_EQ(host::FolderOf("C:/a/b.txt"), "C:\\a\\");
  EXPECT_EQ(host::NameOf("C:\\a\\b.txt"), "b.txt");
}

// NTFS compares names without case, beyond ASCII too.
TEST(HostPath, InsideChecksCompareAsTheFileSystemDoes) {
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"c:\\DATA\\Art\\x.tga", "C:\\data", true},
      {"C:\\\xC3\x84rger\\x", "c:\\\xC3\xA4RGER\\", true},
      {"C:\\data2\\x", "C:\\data", false},
      {"D:\\data\\x", "C:\\data", false},
      {"C:\\data", "C:\\data\\", false},
      {"\\\\s\\sh\\a\\..\\..\\x", "\\\\s\\sh\\a", false},
      {"\\\\S\\SH\\a\\x", "\\\\s\\sh\\a", true},
      {"C:a\\b", ".", false},
      {"\\a\\b", ".", false},
      {"a\\b", ".", true},
      {"..\\a", ".", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host::IsInsideFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

TEST(FileSystem, RelativePathsResolveAgainstTheCurrentFolderOfTheirDrive) {
  TempFolder temp;
  const std::string before = host::CurrentFolder();
  ASSERT_TRUE(host::SetCurrentFolder(temp.Path()));
  const std::string here = host::CurrentFolder();
  ASSERT_EQ(here.substr(1, 2), ":\\") << here;
  EXPECT_TRUE(host::SameFile(here, temp.Path()));
  EXPECT_EQ(host::AbsolutePath("x\\..\\y"), here + "y");
  // The first two characters of here are the drive, such as C:, and the first three its root, C:\.
  // So C:y lands in the current folder and \y in the root of the drive.
  EXPECT_EQ(host::AbsolutePath(here.substr(0, 2) + "y"), here + "y");
  EXPECT_EQ(host::AbsolutePath("\\y"), here.substr(0, 3) + "y");
  // The current folder belongs to the whole process, so it is put back for the tests that follow.
  host::SetCurrentFolder(before);
}
