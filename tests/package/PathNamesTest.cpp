/*
 * Checks the path-name helpers against tables of inputs and expected answers. One table states
 * which spellings count as a valid path. Two more ask narrower questions, whether a name is a bare
 * file name and whether a folder stays below its starting point. The last test checks joining and
 * the conversion to the host's separators. A failed row prints its path, so one loop can serve a
 * whole table.
 */
#include "package/PathNames.h"

#include "PackageFixture.h"
#include "support/PathText.h"

#include <gtest/gtest.h>

using namespace PackerInternalInfo;

// The expected answer belongs to the predicate its loop calls: an empty path is valid as a path
// but is no plain file name.
struct PathCase {
  const char* path;
  bool expected;
};

TEST(IsValidPathName, FollowsThePathRule) {
  const PathCase cases[] = {
      // The rule's own examples.
      {"C:\\Games\\Mod", true}, {"data\\art", true}, {"C:", true}, {".\\x", true}, {"..\\x", true},
      {"a\\..\\b", true}, {"C:Games", false}, {"a:b\\c", false}, {"dir\\.hidden", false}, {"name.", false},
      {"a..b", false},
      // Forbidden characters and runs.
      {"", true}, {"a|b", false}, {"a?b", false}, {"a*b", false}, {"a<b", false}, {"a\"b", false},
      {"a...b", false}, {"a\\\\\\b", false}, {"a \\b", false}, {"a\\ b", false},
      // Colons and doubled backslashes after the second character; a network start is allowed.
      {"1:\\x", false}, {"C:\\a:b", false}, {"C:\\a\\\\b", false}, {"\\\\server\\share", true},
      // Dots between ordinary characters end the scan.
      {"dir\\file.txt", true}, {".", false}, {"..", true}, {"a\\.", true}, {"a.\\b", false},
      // Host paths: '/' separates as a backslash does.
      {"/tmp/dest/Mod", true}, {"/tmp/dest//x", false}, {"data/art", true}, {"data/.hidden", false},
  };
  for (const PathCase& c : cases) EXPECT_EQ(IsValidPathName(W(c.path)), c.expected) << c.path;
}

TEST(PathNames, PlainNamesAndContainment) {
  const PathCase names[] = {{"a.txt", true}, {"", false}, {".", false}, {"..", false},
                            {"a\\b", false}, {"a/b", false}, {"..a", true}};
  for (const PathCase& c : names) EXPECT_EQ(IsPlainFileName(W(c.path)), c.expected) << c.path;

  const PathCase folders[] = {
      {"", true}, {"data\\art\\", true}, {".\\x\\", true}, {"a\\..\\b\\", true}, {"a\\b\\..\\..\\", true},
      {"..\\", false}, {"a\\..\\..\\x\\", false}, {"x.y\\..\\..\\z\\", false}, {"\\abs\\", false},
      {"/abs/", false}, {"C:\\x\\", false}, {"C:", false}, {"a/../../b", false},
  };
  for (const PathCase& c : folders) EXPECT_EQ(StaysInside(W(c.path)), c.expected) << c.path;
}

TEST(PathNames, JoinAndHostForm) {
  EXPECT_EQ(JoinPathName(u"", u"a"), u"a");
  EXPECT_EQ(JoinPathName(u"d", u"a"), u"d\\a");
  EXPECT_EQ(JoinPathName(u"d\\", u"a"), u"d\\a");
  EXPECT_EQ(JoinPathName(u"/d/", u"a"), u"/d/a");
  EXPECT_EQ(ToHostPath(u"data\\art/a.txt"), HostForm("data/art/a.txt"));
}
